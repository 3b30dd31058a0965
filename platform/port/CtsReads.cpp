#include "CtsReads.h"

#include <algorithm>

namespace linkwart {

void CtsReads::Read(bool level, std::int64_t nowNs, std::optional<std::uint32_t> transitions,
                    std::vector<TPegelwechsel>& out, std::optional<std::int64_t> changedAtNs) {
    std::uint32_t changes = level != level_ ? 1 : 0;
    if (transitions && transitions_) {
        const std::uint32_t counted = *transitions - *transitions_;  // wraps as the driver's counter does
        if (counted > changes && (counted - changes) % 2 == 0) {
            changes = counted;  // pulses between the reads; an odd difference is a count out of step, ignored
        }
    }
    transitions_ = transitions;
    // Dated halfway; changes the count adds follow at once, as the burst
    // they were: a frame they fell into shows as damaged.
    const bool woken = changedAtNs && *changedAtNs > lastRead_ && *changedAtNs <= nowNs;
    const std::int64_t halfway = woken ? *changedAtNs : lastRead_ + (nowNs - lastRead_) / 2;
    for (std::uint32_t i = 1; i <= changes; ++i) {
        lastChange_ = std::min<std::int64_t>(halfway + i - 1, nowNs);
        out.push_back({lastChange_, (changes - i) % 2 == 0 ? level : !level});
    }
    level_ = level;
    lastRead_ = nowNs;
}

}  // namespace linkwart
