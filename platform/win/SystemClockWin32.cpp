#include "Win32.h"

#include <chrono>

#include "Clock.h"
#include "KeepAwake.h"
#include "MonotonicTime.h"
#include "RealTimePriority.h"
#include "Timing.h"
#include "WakeMargin.h"

namespace linkwart {
namespace {

// What a worker thread has learnt of its wake-ups.
struct ThreadTiming {
    WakeMargin margin;
    bool finePeriod = false;
};

ThreadTiming& ThisThread() {
    thread_local ThreadTiming timing;
    return timing;
}

class RealClock final : public Clock {
public:
    Time Now() const override { return MonotonicNow(); }

    // As on Linux: a high-resolution timer to shortly before the deadline,
    // the rest waited actively, by a margin the thread learns.
    void SleepUntil(Time deadline) override {
        ThreadTiming& timing = ThisThread();
        const Time wake = deadline - timing.margin.Margin();
        if (wake > Now()) {
            SleepUntilMonotonic(wake);
            timing.margin.Learn(Now() - wake);
        }
        while (Now() < deadline) {
            CpuRelax();
        }
    }

    // Windows' timers tick every 15.6 ms unless someone asks for finer; the
    // sender asks only while it sends, which costs a laptop's battery.
    void KeepTimeUntil(Time /*until*/, Time /*bitTime*/) override {
        ThreadTiming& timing = ThisThread();
        if (!timing.finePeriod) {
            timing.finePeriod = timeBeginPeriod(1) == 0;
        }
    }

    void StopKeepingTime() override {
        ThreadTiming& timing = ThisThread();
        if (timing.finePeriod) {
            timeEndPeriod(1);
            timing.finePeriod = false;
        }
    }

    void PrepareWorkerThread() override { TakeRealTimePriority(); }
};

}  // namespace

Clock& SystemClock() {
    static RealClock clock;
    return clock;
}

}  // namespace linkwart
