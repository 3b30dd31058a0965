#pragma once

#include <chrono>
#include <ctime>

namespace linkwart {

// A duration or a point on the CLOCK_MONOTONIC time line as the system
// calls take it (nanosleep, futex, sigtimedwait).
inline timespec ToTimespec(std::chrono::nanoseconds t) {
    constexpr long long kNanosPerSecond = 1'000'000'000LL;
    return timespec{static_cast<time_t>(t.count() / kNanosPerSecond), static_cast<long>(t.count() % kNanosPerSecond)};
}

}  // namespace linkwart
