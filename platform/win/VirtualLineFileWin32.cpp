// Attaching to a virtual line on Windows. `sim:NAME` is the named mapping
// Local\linkwart-NAME, shared by the stations of this session, whose slot
// locks sit on %TEMP%\linkwart-NAME.lock. `sim:` with a path (it holds a
// ':', '\' or '/') maps that file, laid out as on Linux: under Wine,
// `sim:Z:\dev\shm\linkwart-NAME` is the line Linux stations call NAME.
#include <fcntl.h>
#include <io.h>
#include "Win32.h"

#include <cerrno>
#include <vector>

#include "VirtualLineFile.h"
#include "VirtualLineWin32.h"
#include "WinErrors.h"
#include "WinText.h"
#include "WineHost.h"

namespace linkwart::vline {
namespace {

bool IsPath(const std::string& name) { return name.find_first_of(":\\/") != std::string::npos; }

HANDLE OpenShared(const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// As on Linux: an empty file, or one of the line's size that is a line of
// this version or all zeros (a station made it and has not stamped it yet).
int CheckObject(HANDLE file) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        return ErrnoFromWin32(GetLastError());
    }
    if (size.QuadPart == 0) {
        LARGE_INTEGER end{};
        end.QuadPart = kSize;
        return SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file) ? 0
                                                                                       : ErrnoFromWin32(GetLastError());
    }
    std::vector<std::uint32_t> words(kSize / sizeof(std::uint32_t));
    DWORD read = 0;
    if (size.QuadPart != kSize || !ReadFile(file, words.data(), kSize, &read, nullptr) || read != kSize) {
        return EPROTO;
    }
    std::uint32_t magicAfter = 0;
    OVERLAPPED start{};
    if (!ReadFile(file, &magicAfter, sizeof magicAfter, &read, &start) || read != sizeof magicAfter) {
        return EPROTO;
    }
    return vline::CheckContents(words, magicAfter);
}

// The file whose byte locks are the slots, and the mapping of the line.
struct Opened {
    std::wstring path;
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE mapping = nullptr;
    int error = 0;
};

Opened OpenFileLine(const std::string& path) {
    Opened opened;
    opened.path = Wide(path);
    opened.file = OpenShared(opened.path);
    if (opened.file == INVALID_HANDLE_VALUE) {
        opened.error = ErrnoFromWin32(GetLastError());
        return opened;
    }
    opened.error = CheckObject(opened.file);
    if (opened.error == 0) {
        opened.mapping = CreateFileMappingW(opened.file, nullptr, PAGE_READWRITE, 0, kSize, nullptr);
    }
    return opened;
}

// The system fills a fresh mapping with zeros, as a fresh line wants.
Opened OpenNamedLine(const std::string& name) {
    Opened opened;
    if (!IsValidLineName(name)) {
        opened.error = EINVAL;
        return opened;
    }
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    opened.path = std::wstring(folder, length) + Wide("linkwart-" + name + ".lock");
    opened.file = OpenShared(opened.path);
    if (opened.file == INVALID_HANDLE_VALUE) {
        opened.error = ErrnoFromWin32(GetLastError());
        return opened;
    }
    opened.mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize,
                                        Wide("Local\\linkwart-" + name).c_str());
    return opened;
}

}  // namespace

int MappedLine::Open(const std::string& name, std::unique_ptr<MappedLine>& out) {
    Opened opened = IsPath(name) ? OpenFileLine(name) : OpenNamedLine(name);
    if (opened.error == 0 && opened.mapping == nullptr) {
        opened.error = ErrnoFromWin32(GetLastError());
    }
    void* view = opened.error == 0 ? MapViewOfFile(opened.mapping, FILE_MAP_ALL_ACCESS, 0, 0, kSize) : nullptr;
    if (opened.error == 0 && view == nullptr) {
        opened.error = ErrnoFromWin32(GetLastError());
    }
    if (opened.error != 0) {
        if (opened.mapping != nullptr) {
            CloseHandle(opened.mapping);
        }
        if (opened.file != INVALID_HANDLE_VALUE) {
            CloseHandle(opened.file);
        }
        return opened.error;
    }
    // A descriptor, as on Linux: the slot locks are taken through it.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(opened.file), _O_RDWR);
    if (const int linuxFd = wine::OpenLinuxFile(opened.path); linuxFd >= 0) {
        UseLinuxLocks(fd, linuxFd);
    }
    out.reset(new MappedLine(fd, static_cast<SharedLine*>(view)));
    out->mapping_ = opened.mapping;
    if (const int header = CheckHeader(*out->Line()); header != 0) {
        out.reset();
        return header;
    }
    return 0;
}

MappedLine::MappedLine(int fd, SharedLine* line) : fd_(fd), line_(line), guard_(line, kSize) {}

MappedLine::~MappedLine() {
    UnmapViewOfFile(line_);
    CloseHandle(mapping_);
    ForgetLinuxLocks(fd_);
    _close(fd_);
}

// A file that is open here cannot be deleted or shortened beneath the
// station on Windows; a line can only be overwritten, or found broken.
int MappedLine::Gone() const {
    if (broken_.load()) {
        return EIO;
    }
    return line_->magic.load() != kMagic || line_->version.load() != kVersion ? EIO : 0;
}

}  // namespace linkwart::vline
