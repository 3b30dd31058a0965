/*
 * Turns a line name into a mapped shared-memory object, and later tells whether that object is
 * still usable. Open works from harmless to binding steps: name, descriptor, read-only checks,
 * growth, mapping, header, and last the file mode. Failures travel up as errno values, with 0 for
 * success. Gone repeats the cheap part of these checks on a line already in use.
 */
#include "VirtualLineFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace linkwart::vline {
namespace {

// O_NONBLOCK: a FIFO by that name must not hold the open up.
int OpenObject(const std::string& objectName) {
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    const int created = shm_open(objectName.c_str(), flags | O_CREAT | O_EXCL, 0600);
    if (created >= 0 || errno != EEXIST) {
        return created;
    }
    // The object may be deleted between the two calls; this one then fails with ENOENT.
    return shm_open(objectName.c_str(), flags, 0600);
}

// An object of a line's size, read once and checked as a whole.
int CheckObject(int fd, off_t size) {
    // Just created, here or by a station that has not grown it yet, so there is nothing to read.
    if (size == 0) {
        return 0;
    }
    if (size != kSize) {
        return EPROTO;
    }
    std::vector<std::uint32_t> words(static_cast<std::size_t>(kSize) / sizeof(std::uint32_t));
    const auto bytes = static_cast<ssize_t>(kSize);
    std::uint32_t magicAfter = 0;
    if (pread(fd, words.data(), static_cast<std::size_t>(kSize), 0) != bytes ||
        pread(fd, &magicAfter, sizeof magicAfter, 0) != static_cast<ssize_t>(sizeof magicAfter)) {
        return EPROTO;
    }
    return vline::CheckContents(words, magicAfter);
}

// Everything that can be checked without writing.
int Check(int fd, struct stat& info) {
    if (fstat(fd, &info) != 0) {
        return errno;
    }
    if (!S_ISREG(info.st_mode)) {
        return EEXIST;
    }
    if (info.st_uid != geteuid()) {
        return EACCES;
    }
    // A count of 0, for an object deleted since it was opened, is refused here too.
    if (info.st_nlink != 1) {
        return EMLINK;
    }
    return CheckObject(fd, info.st_size);
}

// Only a line proved to be one (header included) has its mode put right.
int Restrict(int fd, mode_t mode) { return (mode & 07777) != 0600 && fchmod(fd, 0600) != 0 ? errno : 0; }

// On failure the descriptor stays open and remains the caller's to close.
int MapChecked(int fd, SharedLine*& line, mode_t& mode) {
    struct stat info {};
    if (const int error = Check(fd, info); error != 0) {
        return error;
    }
    mode = info.st_mode;
    // Only size 0 gets here below kSize (128 + 4096 * 16 = 65664 bytes). The growth reads as
    // zeros, which CheckHeader takes as unstamped.
    if (info.st_size < kSize && ftruncate(fd, kSize) != 0) {
        return errno;
    }
    void* memory = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        return errno;
    }
    line = static_cast<SharedLine*>(memory);
    return 0;
}

}  // namespace

int MappedLine::Open(const std::string& name, std::unique_ptr<MappedLine>& out) {
    if (!IsValidLineName(name)) {
        return EINVAL;
    }
    const int fd = OpenObject("/linkwart-" + name);
    if (fd < 0) {
        // shm_open reports a folder as EINVAL; the name itself was fine.
        return errno == EINVAL || errno == EISDIR || errno == ENXIO ? EEXIST : errno;
    }
    SharedLine* line = nullptr;
    mode_t mode = 0;
    const int error = MapChecked(fd, line, mode);
    if (error != 0) {
        close(fd);
        return error;
    }
    // The object now owns descriptor and mapping, so later failures reset it instead of calling
    // close.
    out.reset(new MappedLine(fd, line));
    int header = CheckHeader(*line);
    if (header == 0) {
        header = Restrict(fd, mode);
    }
    if (header != 0) {
        out.reset();
        return header;
    }
    return 0;
}

MappedLine::MappedLine(int fd, SharedLine* line) : fd_(fd), line_(line), guard_(line, kSize) {}

MappedLine::~MappedLine() {
    munmap(line_, kSize);
    close(fd_);
}

int MappedLine::Gone() const {
    struct stat info {};
    if (guard_.Lost() || broken_.load()) {
        return EIO;
    }
    if (fstat(fd_, &info) != 0) {
        return errno;
    }
    // Comes before the size check, so a file both deleted and truncated reports EIDRM.
    if (info.st_nlink == 0) {
        return EIDRM;
    }
    if (info.st_size < kSize || line_->magic.load() != kMagic || line_->version.load() != kVersion) {
        return EIO;
    }
    // Asked again because the file can shrink after fstat, while the header words are being read.
    return guard_.Lost() ? EIO : 0;
}

}  // namespace linkwart::vline
