#include "VirtualLine.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>

namespace linkwart {
namespace {

constexpr std::uint32_t kMagic = 0x4C56574C;  // the bytes "LWVL" on a little-endian machine
constexpr std::uint32_t kVersion = 1;
constexpr int kSlots = 64;
constexpr off_t kLockOffset = 64;  // byte kLockOffset + i is the lock of slot i
constexpr off_t kSize = kLockOffset + kSlots;
constexpr std::size_t kMaxNameLength = 100;

// The shared memory as every attached station sees it.
struct SharedLine {
    std::atomic<std::uint32_t> magic;
    std::atomic<std::uint32_t> version;
    std::atomic<std::uint32_t> changes;  // futex word: bumped after every drive change
    std::uint32_t reserved0;
    std::atomic<std::uint64_t> driving;  // bit i: slot i drives 1
};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free && std::atomic<std::uint64_t>::is_always_lock_free,
              "other processes read these words as plain integers");
static_assert(sizeof(SharedLine) <= kLockOffset, "header overlaps the lock bytes");

bool IsValidName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameLength || name[0] == '.') {
        return false;
    }
    for (const char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) {
            return false;
        }
    }
    return true;
}

flock SlotLock(short type, int slot) {
    flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kLockOffset + slot;
    lock.l_len = 1;
    return lock;
}

// An open-file-description lock lives as long as this station's descriptor,
// so the kernel drops it when the station exits or crashes.
bool TryLockSlot(int fd, int slot) {
    flock lock = SlotLock(F_WRLCK, slot);
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool SlotIsHeld(int fd, int slot) {
    flock lock = SlotLock(F_WRLCK, slot);
    if (fcntl(fd, F_OFD_GETLK, &lock) != 0) {
        return true;  // cannot tell: leave the drive alone
    }
    return lock.l_type != F_UNLCK;
}

void WakeAll(std::atomic<std::uint32_t>& word) {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

class VirtualLinePort final : public ComPort {
public:
    VirtualLinePort(int fd, SharedLine* line, int slot) : fd_(fd), line_(line), slot_(slot) { SetDrive(false); }

    ~VirtualLinePort() override {
        SetDrive(false);
        munmap(line_, kSize);
        close(fd_);  // releases the slot
    }

    VirtualLinePort(const VirtualLinePort&) = delete;
    VirtualLinePort& operator=(const VirtualLinePort&) = delete;

    bool EscapeCommFunction(CommFunction function) override {
        if (function != CLRDTR) {
            SetDrive(function == SETRTS);
        }
        return true;
    }

    bool GetCommModemStatus(std::uint32_t& status) override {
        seenChanges_.store(line_->changes.load());
        status = LineLevel() ? MS_CTS_ON : 0;
        return true;
    }

    // Every drive change wakes the waiters, so no polling is needed.
    void WaitForInputChange(std::chrono::nanoseconds timeout, std::chrono::nanoseconds /*pollInterval*/) override {
        const timespec relative{static_cast<time_t>(timeout.count() / 1'000'000'000),
                                static_cast<long>(timeout.count() % 1'000'000'000)};
        syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&line_->changes), FUTEX_WAIT, seenChanges_.load(),
                &relative, nullptr, 0);
    }

    // Counts as a change, so that a waiter about to sleep returns as well.
    // The other stations' waiters wake too; they read the line and wait again.
    void CancelWait() override { AnnounceChange(); }

private:
    std::uint64_t OwnBit() const { return std::uint64_t{1} << slot_; }

    void SetDrive(bool level) {
        const std::uint64_t before = level ? line_->driving.fetch_or(OwnBit()) : line_->driving.fetch_and(~OwnBit());
        if (((before & OwnBit()) != 0) != level) {
            AnnounceChange();
        }
    }

    void AnnounceChange() {
        line_->changes.fetch_add(1);
        WakeAll(line_->changes);
    }

    // Wired OR over the stations that still hold their slot; the drive of a
    // station that died is cleared on the way.
    bool LineLevel() {
        const std::uint64_t driving = line_->driving.load();
        if ((driving & OwnBit()) != 0) {
            return true;
        }
        for (int slot = 0; slot < kSlots; ++slot) {
            const std::uint64_t bit = std::uint64_t{1} << slot;
            if ((driving & bit) == 0) {
                continue;
            }
            if (SlotIsHeld(fd_, slot)) {
                return true;
            }
            line_->driving.fetch_and(~bit);
            AnnounceChange();
        }
        return false;
    }

    int fd_;
    SharedLine* line_;
    int slot_;
    std::atomic<std::uint32_t> seenChanges_{0};
};

int CheckOwnership(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        return errno;
    }
    if (info.st_uid != geteuid()) {
        return EACCES;
    }
    if ((info.st_mode & 0777) != 0600 && fchmod(fd, 0600) != 0) {
        return errno;
    }
    if (info.st_size < kSize && ftruncate(fd, kSize) != 0) {
        return errno;
    }
    return 0;
}

// The first station to attach stamps the header; everyone checks it.
int CheckHeader(SharedLine& line) {
    std::uint32_t expected = 0;
    if (line.magic.compare_exchange_strong(expected, kMagic)) {
        line.version.store(kVersion);
        return 0;
    }
    if (expected != kMagic) {
        return EPROTO;
    }
    for (int i = 0; i < 1000 && line.version.load() == 0; ++i) {
        usleep(100);  // the stamping station is between its two stores
    }
    return line.version.load() == kVersion ? 0 : EPROTO;
}

int FreeSlot(int fd) {
    for (int slot = 0; slot < kSlots; ++slot) {
        if (TryLockSlot(fd, slot)) {
            return slot;
        }
    }
    return -1;
}

OpenResult Attach(int fd) {
    if (const int error = CheckOwnership(fd); error != 0) {
        return {nullptr, error};
    }
    void* memory = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        return {nullptr, errno};
    }
    auto* line = static_cast<SharedLine*>(memory);
    int error = CheckHeader(*line);
    const int slot = error == 0 ? FreeSlot(fd) : -1;
    if (error == 0 && slot < 0) {
        error = EBUSY;
    }
    if (error != 0) {
        munmap(memory, kSize);
        return {nullptr, error};
    }
    return {std::make_unique<VirtualLinePort>(fd, line, slot), 0};
}

}  // namespace

OpenResult OpenVirtualLine(const std::string& name) {
    if (!IsValidName(name)) {
        return {nullptr, EINVAL};
    }
    const std::string objectName = "/linkwart-" + name;
    const int fd = shm_open(objectName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return {nullptr, errno};
    }
    OpenResult result = Attach(fd);
    if (!result.port) {
        close(fd);
    }
    return result;
}

}  // namespace linkwart
