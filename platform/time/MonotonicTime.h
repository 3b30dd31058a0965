#pragma once

#include <cerrno>
#include <chrono>
#include <ctime>

namespace linkwart {

// CLOCK_MONOTONIC as the system calls take it: the one time line of the
// workers, the virtual line's record of changes and the monitor.

inline timespec ToTimespec(std::chrono::nanoseconds t) {
    constexpr long long kNanosPerSecond = 1'000'000'000LL;
    return timespec{static_cast<time_t>(t.count() / kNanosPerSecond), static_cast<long>(t.count() % kNanosPerSecond)};
}

#ifdef _WIN32
// The performance counter; under Wine on Linux the Linux stations' clock
// instead, so that both record a shared line on one time line
// (win/MonotonicTimeWin32.cpp).
std::chrono::nanoseconds MonotonicNow();
void SleepUntilMonotonic(std::chrono::nanoseconds deadline);
#else
inline std::chrono::nanoseconds MonotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds{now.tv_sec} + std::chrono::nanoseconds{now.tv_nsec};
}

// Sleeps until `deadline`, however late the wake-up; signals do not cut it short.
inline void SleepUntilMonotonic(std::chrono::nanoseconds deadline) {
    const timespec ts = ToTimespec(deadline);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}
#endif

}  // namespace linkwart
