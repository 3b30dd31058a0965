#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <limits>

#include "Clock.h"
#include "KeepAwake.h"
#include "MonotonicTime.h"
#include "WakeMargin.h"

namespace linkwart {
namespace {

// How long a wake-up later than any margin covers is remembered: the
// processors of a machine that woke one so late are kept awake while the
// workers keep time. A machine that stops doing so costs nothing after.
constexpr std::chrono::seconds kLateWakeMemory{60};

// When a worker last woke later than its margin could cover; never at first.
std::atomic<Clock::Time::rep> lastLateWake{std::numeric_limits<Clock::Time::rep>::min()};

void NoteWakeUp(Clock::Time lateness, Clock::Time now) {
    if (lateness > WakeMargin::kMost) {
        lastLateWake.store(now.count(), std::memory_order_relaxed);
    }
}

bool WakesLate(Clock::Time now) {
    const Clock::Time::rep last = lastLateWake.load(std::memory_order_relaxed);
    return last != std::numeric_limits<Clock::Time::rep>::min() && now - Clock::Time{last} < kLateWakeMemory;
}

class RealClock final : public Clock {
public:
    Time Now() const override { return MonotonicNow(); }

    // Sleeps to shortly before the deadline and waits the rest actively:
    // a processor in a deep sleep state wakes late, by more than a bit edge
    // may be. Absolute deadlines keep the time a wake-up takes from adding
    // up over a frame.
    void SleepUntil(Time deadline) override {
        thread_local WakeMargin margin;
        const Time wake = deadline - margin.Margin();
        if (wake > Now()) {
            SleepUntilMonotonic(wake);
            const Time now = Now();
            margin.Learn(now - wake);
            NoteWakeUp(now - wake, now);
        }
        while (Now() < deadline) {
            CpuRelax();
        }
    }

    void StayAwakeUntil(Time until) override {
        if (WakesLate(Now())) {
            KeepProcessorsAwakeUntil(until);
        }
    }

    // Timer slack defaults to 50 us; the workers want their wake-ups on time.
    // A real-time policy keeps ordinary load from delaying a bit edge; the
    // workers only ever block between line operations, so it cannot starve
    // the machine. Without the right to it the thread silently stays normal.
    void PrepareWorkerThread() override {
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        sched_param param{};
        param.sched_priority = sched_get_priority_min(SCHED_FIFO);
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    }
};

}  // namespace

Clock& SystemClock() {
    static RealClock clock;
    return clock;
}

}  // namespace linkwart
