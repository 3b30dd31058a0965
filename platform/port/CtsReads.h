#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Comm.h"

namespace linkwart {

// Turns reads of an input taken at moments into a record of its changes. A
// change is dated halfway between the read before it and the read that saw
// it: off by at most half the interval either way. Where the driver counts
// the input's transitions (TIOCGICOUNT), changes that came and went between
// two reads are recorded as well, as a burst: a frame they fell into then
// shows as damaged instead of being read as if the line had held still.
class CtsReads {
public:
    CtsReads(bool level, std::int64_t nowNs, std::optional<std::uint32_t> transitions = std::nullopt)
        : level_(level), lastRead_(nowNs), lastChange_(nowNs), transitions_(transitions) {}

    // One read: the level at `nowNs`, and the driver's count of transitions
    // where it keeps one. Appends the changes since the last read. A change
    // known to have come just before `changedAtNs` (a wait woken by it) is
    // dated there instead of halfway.
    void Read(bool level, std::int64_t nowNs, std::optional<std::uint32_t> transitions, std::vector<TPegelwechsel>& out,
              std::optional<std::int64_t> changedAtNs = std::nullopt);

    bool Level() const { return level_; }
    std::int64_t LastRead() const { return lastRead_; }
    std::int64_t LastChange() const { return lastChange_; }

private:
    bool level_;
    std::int64_t lastRead_;
    std::int64_t lastChange_;
    std::optional<std::uint32_t> transitions_;
};

}  // namespace linkwart
