#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

#include <cerrno>
#include <ctime>

#include "Clock.h"
#include "MonotonicTime.h"
#include "WakeMargin.h"

namespace linkwart {
namespace {

// Lets the other hardware thread of the core run while this one spins.
void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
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
            margin.Learn(Now() - wake);
        }
        while (Now() < deadline) {
            Relax();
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
