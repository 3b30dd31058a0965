#pragma once

#include <QString>
#include <cstdint>

namespace linkwart {

// Where the ruler's ticks fall: every `SchrittNs` from a multiple of it.
struct TTeilung {
    double SchrittNs = 1e6;
    double ErsterNs = 0;  // the first tick at or after the left edge, counted from time zero
};

// Steps of 1, 2 and 5 times a power of ten nanoseconds, the smallest that
// leaves at least `abstandPx` columns between ticks. `vonNs` is the left edge
// counted from time zero.
TTeilung WaehleTeilung(double vonNs, double nsProPixel, double abstandPx);

// The moment `ns` (from time zero) in ms, or in s once the step is a second
// or more, with as many decimals as the step needs ("12,5 ms").
QString Zeitbeschriftung(double ns, double schrittNs);

// The same moment in bit times of `bitzeitNs` ("24 Bit", "2,5 Bit").
QString Bitbeschriftung(double ns, double schrittNs, std::int64_t bitzeitNs);

}  // namespace linkwart
