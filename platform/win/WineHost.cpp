#include "WineHost.h"

#include "Win32.h"

#include <cstring>

namespace linkwart::wine {
namespace {

#if defined(__x86_64__)
constexpr long long kSysFutex = 202;
constexpr long long kSysClockGettime = 228;
constexpr long long kClockMonotonic = 1;
constexpr long long kFutexWake = 1;  // not the private one: the waiters are other processes
constexpr long long kAllWaiters = 0x7fffffff;

// Windows' long has 32 bits; the registers take 64.
long long Syscall(long long number, long long a, long long b, long long c) {
    long long result = 0;
    asm volatile("syscall" : "=a"(result) : "a"(number), "D"(a), "S"(b), "d"(c) : "rcx", "r11", "memory");
    return result;
}
#endif

bool AskWine() {
#if defined(__x86_64__)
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
    return system != nullptr && std::strcmp(system, "Linux") == 0;
#else
    return false;
#endif
}

}  // namespace

bool OnLinux() {
    static const bool onLinux = AskWine();
    return onLinux;
}

std::int64_t LinuxMonotonicNs() {
#if defined(__x86_64__)
    if (OnLinux()) {
        struct {
            long long seconds;
            long long nanos;
        } now{};
        if (Syscall(kSysClockGettime, kClockMonotonic, reinterpret_cast<long long>(&now), 0) == 0) {
            return now.seconds * 1'000'000'000LL + now.nanos;
        }
    }
#endif
    return -1;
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
