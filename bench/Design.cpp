#include "Design.h"

#include "RealTimePriority.h"

namespace linkwart::bench {
namespace {

// The real clock as a user without real-time rights has it: the 1 ns timer
// slack comes from timeBeginPeriod(1) in main, inherited by every thread, and
// the workers ask for no more than a short time slice.
class OrdinaryClock final : public Clock {
public:
    void PrepareWorkerThread() override { TakeShortTimeSlice(); }
    Time Now() const override { return SystemClock().Now(); }
    void SleepUntil(Time deadline) override { SystemClock().SleepUntil(deadline); }
    void KeepTimeUntil(Time until, Time bitTime) override { SystemClock().KeepTimeUntil(until, bitTime); }
    void StopKeepingTime() override { SystemClock().StopKeepingTime(); }
};

}  // namespace

const char* Name(Design design) {
    switch (design) {
        case Design::Ours:
            return "ours";
        case Design::Literal:
            return "literal";
        case Design::OursOrdinary:
            return "ours-ordinary";
    }
    return "?";
}

Design DesignNamed(const std::string& name) {
    for (const Design d : {Design::Ours, Design::Literal, Design::OursOrdinary}) {
        if (name == Name(d)) {
            return d;
        }
    }
    return Design::Ours;
}

Clock& WorkerClock(Design design) {
    static OrdinaryClock ordinary;
    return design == Design::OursOrdinary ? ordinary : SystemClock();
}

}  // namespace linkwart::bench
