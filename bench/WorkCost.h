#pragma once

#include <cstdint>

namespace linkwart::bench {

// Processor time of a station while it sends a text, of another while it
// receives one, and of a third that only listens while the text is for
// somebody else, in % of one core over the transfer.
struct WorkCost {
    double sendingPercent = 0;
    double receivingPercent = 0;
    double listeningPercent = 0;
    int characters = 0;
    int received = 0;  // frames the receiver reported, of `characters`
};

WorkCost MeasureWorkCost(std::int32_t rate, int characters);

}  // namespace linkwart::bench
