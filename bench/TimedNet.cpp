#include "TimedNet.h"

#include "uRahmen.h"

#include <sched.h>

namespace linkwart::bench {

TimedNet::TimedNet(const std::string& lineName) {
    Oeffne("sim:" + lineName);
    writes_.clear();  // opening lets the line rest: not an edge of a frame
}

void TimedNet::SetzeLeitung(bool Wert) {
    writes_.push_back({SystemClock().Now(), sched_getcpu()});
    TNetzHW::SetzeLeitung(Wert);
}

bool TimedNet::LiesLeitung() {
    const bool high = TNetzHW::LiesLeitung();
    const Clock::Time now = SystemClock().Now();
    if (firstHigh_ && looked_ < looksBefore_) {
        ++looked_;
        if (!high) {
            firstHigh_.reset();  // no start after all: a glitch, or a 1 the receiver did not believe
        }
    } else if (firstHigh_ && samples_.size() < kRahmenBits) {
        samples_.push_back(now);
    } else if (high && !firstHigh_) {
        firstHigh_ = now;
        looked_ = 0;
    }
    return high;
}

std::vector<Clock::Time> TimedNet::TakeSamples() {
    std::vector<Clock::Time> samples;
    samples.swap(samples_);
    return samples;
}

std::optional<Clock::Time> TimedNet::TakeFirstHigh() {
    const std::optional<Clock::Time> first = firstHigh_;
    firstHigh_.reset();
    return first;
}

}  // namespace linkwart::bench
