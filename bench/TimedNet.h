#pragma once

#include "Clock.h"
#include "mTNetzHW.h"

#include <optional>
#include <string>
#include <vector>

namespace linkwart::bench {

// A line call: when it began and on which processor.
struct LineWrite {
    Clock::Time at{};
    int cpu = -1;
};

// The line driver the workers use, plus a stopwatch: edges and the noticing
// of a start bit are timed from outside the workers, so the same code times
// both designs.
class TimedNet : public TNetzHW {
public:
    explicit TimedNet(const std::string& lineName);

    // Timed just before the line call: the cost of the call counts as
    // lateness of the next edge for a design that sleeps relative to it.
    void SetzeLeitung(bool Wert) override;
    bool LiesLeitung() override;

    // When a reader first saw the line high since the last call: a
    // receiver's notice of a start bit, taken when it reports its frame.
    std::optional<Clock::Time> TakeFirstHigh();
    // The reads after that notice, up to one a frame bit: its samples.
    std::vector<Clock::Time> TakeSamples();
    // Reads a receiver makes after its notice before its first sample (ours
    // confirms the start bit in its middle); a low one voids the notice.
    void SetLooksBeforeSamples(int looks) { looksBefore_ = looks; }

    void ReserveWrites(std::size_t count) { writes_.reserve(count); }
    const std::vector<LineWrite>& Writes() const { return writes_; }

private:
    std::vector<LineWrite> writes_;
    std::optional<Clock::Time> firstHigh_;
    std::vector<Clock::Time> samples_;
    int looksBefore_ = 0;
    int looked_ = 0;
};

}  // namespace linkwart::bench
