#include <sched.h>
#include <sys/prctl.h>

#include <chrono>
#include <memory>

#include "Clock.h"
#include "KeepAwake.h"
#include "KeepAwakeChoice.h"
#include "LatencyRequest.h"
#include "MonotonicTime.h"
#include "RealTimePriority.h"
#include "WakeMargin.h"

namespace linkwart {
namespace {

// What a worker thread has learnt of its wake-ups, and what it holds while it
// sends a text.
struct ThreadTiming {
    WakeMargin margin;
    LatenessRecord lateness;
    std::unique_ptr<LatencyRequest> request;
    bool requestTried = false;
    KeepAwakeChoice keepAwake;
    bool keepingAwake = false;
};

ThreadTiming& ThisThread() {
    thread_local ThreadTiming timing;
    return timing;
}

class RealClock final : public Clock {
public:
    Time Now() const override { return MonotonicNow(); }

    // Sleeps to shortly before the deadline and waits the rest actively:
    // a processor in a deep sleep state wakes late, by more than a bit edge
    // may be. Absolute deadlines keep the time a wake-up takes from adding
    // up over a frame.
    void SleepUntil(Time deadline) override {
        ThreadTiming& timing = ThisThread();
        const Time wake = deadline - timing.margin.Margin();
        if (wake > Now()) {
            SleepUntilMonotonic(wake);
            const Time now = Now();
            timing.margin.Learn(now - wake);
            timing.lateness.Learn(std::max(Time{0}, now - deadline));
        }
        while (Now() < deadline) {
            CpuRelax();
        }
    }

    // A latency request of the room keeps every processor ready to wake in
    // time, with nothing spinning; it asks little at slow rates, whose room
    // is wide. Without it, the sender's own processor is kept awake once
    // its wake-ups have often come later than the room allows, while that
    // helps (KeepAwakeChoice).
    void KeepTimeUntil(Time until, Time bitTime) override {
        ThreadTiming& timing = ThisThread();
        const Time room = EdgeRoom(bitTime);
        if (!timing.requestTried) {
            timing.request = LatencyRequest::Open();
            timing.requestTried = true;
        }
        if (timing.request) {
            timing.request->Set(std::chrono::duration_cast<std::chrono::microseconds>(room));
            return;
        }
        const bool keep = timing.keepAwake.Decide(timing.lateness, room);
        if (keep) {
            KeepProcessorAwakeUntil(sched_getcpu(), until);
        } else if (timing.keepingAwake) {
            LetProcessorSleep();
        }
        timing.keepingAwake = keep;
    }

    void StopKeepingTime() override {
        ThreadTiming& timing = ThisThread();
        timing.request.reset();
        timing.requestTried = false;
        if (timing.keepingAwake) {
            LetProcessorSleep();
            timing.keepingAwake = false;
        }
        timing.keepAwake = KeepAwakeChoice{};
    }

    // Timer slack defaults to 50 us; the workers want their wake-ups on time.
    void PrepareWorkerThread() override {
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        TakeRealTimePriority();
    }
};

}  // namespace

Clock& SystemClock() {
    static RealClock clock;
    return clock;
}

}  // namespace linkwart
