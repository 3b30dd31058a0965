#include "Win32.h"

#include <algorithm>
#include <cstdint>

#include "MonotonicTime.h"
#include "WineHost.h"

namespace linkwart {
namespace {

// Windows 10 1803 and later; mingw-w64's headers do not name it yet.
constexpr DWORD kHighResolutionTimer = 0x00000002;

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

std::int64_t CounterNs() {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    return counter.QuadPart / frequency * kNanosPerSecond + counter.QuadPart % frequency * kNanosPerSecond / frequency;
}

// One timer per thread: the workers sleep to their deadlines on their own.
HANDLE ThreadTimer() {
    thread_local HANDLE timer = [] {
        HANDLE fine = CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
        // Older Windows: a plain timer, as fine as timeBeginPeriod makes it.
        return fine != nullptr ? fine : CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }();
    return timer;
}

}  // namespace

// Wine's performance counter follows CLOCK_MONOTONIC_RAW, which drifts away
// from the Linux stations' CLOCK_MONOTONIC by the time corrections (tenths
// of a second after a few hours): a shared line needs one time line.
std::chrono::nanoseconds MonotonicNow() {
    const std::int64_t host = wine::LinuxMonotonicNs();
    return std::chrono::nanoseconds{host >= 0 ? host : CounterNs()};
}

// Relative due times: the timer's absolute ones count in system time, which
// the user may set.
void SleepUntilMonotonic(std::chrono::nanoseconds deadline) {
    if (wine::LinuxSleepUntil(deadline.count())) {
        return;
    }
    for (std::chrono::nanoseconds now = MonotonicNow(); now < deadline; now = MonotonicNow()) {
        LARGE_INTEGER due{};
        due.QuadPart = -std::max<LONGLONG>(1, (deadline - now).count() / 100);
        HANDLE timer = ThreadTimer();
        if (timer == nullptr || !SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
            Sleep(static_cast<DWORD>((deadline - now).count() / 1'000'000 + 1));
            continue;
        }
        WaitForSingleObject(timer, INFINITE);
    }
}

}  // namespace linkwart
