/*
 * Reaches the Linux kernel from a Windows program with raw x86-64 system calls. Clock, priority,
 * sleep, futex and file opening first ask OnLinux, whose answer is settled once per process, and
 * otherwise return a value that tells the caller to use another way. The lock functions ask
 * nothing and rely on a descriptor that OpenLinuxFile returned, so opening comes first and
 * CloseLinuxFile last. Kernel structures are laid out by hand, since Windows types differ in size.
 */
#include "WineHost.h"

#include "Win32.h"

#include <cstdlib>
#include <cstring>

namespace linkwart::wine {
namespace {

#if defined(__x86_64__)
constexpr long long kSysClose = 3;
constexpr long long kSysFcntl = 72;
constexpr long long kSysOpen = 2;
constexpr long long kOpenReadWriteCloexec = 02 | 02000000;
constexpr long long kOfdGetLock = 36;
constexpr long long kOfdSetLock = 37;
constexpr short kWriteLock = 1;  // F_WRLCK
constexpr short kUnlocked = 2;   // F_UNLCK
constexpr long long kSysSchedSetscheduler = 144;
constexpr long long kSchedFifo = 1;
constexpr int kLowestFifoPriority = 1;
constexpr long long kSysFutex = 202;
constexpr long long kSysClockGettime = 228;
constexpr long long kClockMonotonic = 1;
constexpr long long kSysClockNanosleep = 230;
constexpr long long kTimerAbstime = 1;
constexpr long long kEintr = -4;
constexpr long long kFutexWait = 0;
constexpr long long kFutexWake = 1;  // not the private ones: the waiters are other processes
constexpr long long kAllWaiters = 0x7fffffff;

// Windows' long has 32 bits; the registers take 64.
long long Syscall(long long number, long long a, long long b, long long c, long long d = 0) {
    // The kernel takes its fourth argument in r10, because the syscall instruction itself
    // overwrites rcx and r11. Pointers travel as integers, so the "memory" clobber is what makes
    // the compiler store structures before the call and reload them after it. A failure comes back
    // as a negative error number, not through errno.
    long long result = 0;
    register long long r10 asm("r10") = d;
    asm volatile("syscall" : "=a"(result) : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10) : "rcx", "r11", "memory");
    return result;
}

// struct timespec of x86-64 Linux.
struct LinuxTime {
    long long seconds;
    long long nanos;
};

// 2'500'000'000 ns becomes 2 s and 500'000'000 ns. A negative time would give a negative part,
// which the kernel refuses.
LinuxTime ToLinuxTime(std::int64_t ns) { return {ns / 1'000'000'000LL, ns % 1'000'000'000LL}; }
#endif

bool AskWine() {
#if defined(__x86_64__)
    // Tests run the code Windows itself runs this way.
    if (const char* asWindows = std::getenv("LINKWART_WINE_AS_WINDOWS"); asWindows != nullptr && *asWindows == '1') {
        return false;
    }
    using HostVersion = void (*)(const char** system, const char** release);
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const auto ask = ntdll != nullptr ? reinterpret_cast<HostVersion>(
                                            reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_host_version")))
                                      : nullptr;
    if (ask == nullptr) {
        return false;  // Windows itself
    }
    const char* system = nullptr;
    const char* release = nullptr;
    ask(&system, &release);
    // Wine runs on other systems too, where these call numbers would mean something else.
    return system != nullptr && std::strcmp(system, "Linux") == 0;
#else
    return false;
#endif
}

#if defined(__x86_64__)
// struct flock of x86-64 Linux.
struct LinuxLock {
    short type;
    short whence;
    // Alignment leaves 4 bytes before this field, which puts it at offset 8 as the kernel expects.
    long long start;
    long long length;
    int pid;
    int padding;
};

// The offset counts from the file's start (whence 0). The pid has to be 0, or the kernel rejects
// open-file-description locks.
LinuxLock ByteLock(long long offset) { return {kWriteLock, 0, offset, 1, 0, 0}; }
#endif

}  // namespace

bool OnLinux() {
    static const bool onLinux = AskWine();
    return onLinux;
}

std::int64_t LinuxMonotonicNs() {
#if defined(__x86_64__)
    if (OnLinux()) {
        LinuxTime now{};
        if (Syscall(kSysClockGettime, kClockMonotonic, reinterpret_cast<long long>(&now), 0) == 0) {
            return now.seconds * 1'000'000'000LL + now.nanos;
        }
    }
#endif
    return -1;
}

bool TakeLinuxRealTimePriority() {
#if defined(__x86_64__)
    if (OnLinux()) {
        int priority = kLowestFifoPriority;  // struct sched_param
        return Syscall(kSysSchedSetscheduler, 0, kSchedFifo, reinterpret_cast<long long>(&priority)) == 0;
    }
#endif
    return false;
}

bool LinuxSleepUntil(std::int64_t deadlineNs) {
#if defined(__x86_64__)
    if (OnLinux()) {
        const LinuxTime deadline = ToLinuxTime(deadlineNs);
        const auto at = reinterpret_cast<long long>(&deadline);
        // The deadline is absolute, so a sleep broken by a signal is repeated unchanged without
        // growing longer; a deadline already past returns at once.
        while (Syscall(kSysClockNanosleep, kClockMonotonic, kTimerAbstime, at, 0) == kEintr) {
        }
        return true;
    }
#else
    (void)deadlineNs;
#endif
    return false;
}

bool WaitLinuxFutex(void* word, std::uint32_t seen, std::int64_t timeoutNs) {
#if defined(__x86_64__)
    if (OnLinux()) {
        const LinuxTime timeout = ToLinuxTime(timeoutNs);
        // The kernel compares the word with `seen` as it goes to sleep, so a change made just
        // before is not missed. The timeout is relative. True does not tell a wake from a timeout:
        // the caller has to read the word again.
        Syscall(kSysFutex, reinterpret_cast<long long>(word), kFutexWait, seen, reinterpret_cast<long long>(&timeout));
        return true;
    }
#else
    (void)word;
    (void)seen;
    (void)timeoutNs;
#endif
    return false;
}

void WakeLinuxWaiters(void* word) {
#if defined(__x86_64__)
    if (OnLinux()) {
        Syscall(kSysFutex, reinterpret_cast<long long>(word), kFutexWake, kAllWaiters);
    }
#else
    (void)word;
#endif
}

}  // namespace linkwart::wine

namespace linkwart::wine {

int OpenLinuxFile(const std::wstring& windowsPath) {
#if defined(__x86_64__)
    if (!OnLinux()) {
        return -1;
    }
    using UnixName = char* (*)(const wchar_t* dosName);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto unixName = kernel != nullptr ? reinterpret_cast<UnixName>(reinterpret_cast<void*>(
                                                  GetProcAddress(kernel, "wine_get_unix_file_name")))
                                            : nullptr;
    char* path = unixName != nullptr ? unixName(windowsPath.c_str()) : nullptr;
    if (path == nullptr) {
        return -1;
    }
    const long long fd = Syscall(kSysOpen, reinterpret_cast<long long>(path), kOpenReadWriteCloexec, 0);
    // The name was allocated on the process heap for the caller, and is freed whether or not the
    // open succeeded.
    HeapFree(GetProcessHeap(), 0, path);
    return fd >= 0 ? static_cast<int>(fd) : -1;
#else
    (void)windowsPath;
    return -1;
#endif
}

bool TakeLinuxLock(int fd, long long offset) {
#if defined(__x86_64__)
    LinuxLock lock = ByteLock(offset);
    // Does not wait: a conflicting lock makes it fail at once.
    return Syscall(kSysFcntl, fd, kOfdSetLock, reinterpret_cast<long long>(&lock)) == 0;
#else
    (void)fd;
    (void)offset;
    return false;
#endif
}

bool LinuxLockIsHeld(int fd, long long offset) {
#if defined(__x86_64__)
    LinuxLock lock = ByteLock(offset);
    if (Syscall(kSysFcntl, fd, kOfdGetLock, reinterpret_cast<long long>(&lock)) != 0) {
        return true;
    }
    // The kernel overwrites `lock` with a conflicting lock, or sets only its type to unlocked when
    // there is none. A lock taken through this same descriptor does not conflict, so it is not
    // reported.
    return lock.type != kUnlocked;
#else
    (void)fd;
    (void)offset;
    return true;
#endif
}

void CloseLinuxFile(int fd) {
#if defined(__x86_64__)
    if (fd >= 0) {
        Syscall(kSysClose, fd, 0, 0);
    }
#else
    (void)fd;
#endif
}

}  // namespace linkwart::wine
