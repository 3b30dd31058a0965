#pragma once

#include <cstdint>

namespace linkwart::bench {

// Several stations on one virtual line press "sende Text" at once, each a
// text of its own to everybody; one receiver per station listens.
struct SharingRun {
    int sent = 0;         // characters of all texts together
    int intactAtAll = 0;  // shown intact at every receiver (the fewest of any)
    int vanished = 0;     // sent but neither intact nor damaged at some receiver (the most of any)
    bool whole = false;   // every receiver showed each text whole, one after the other
    // The line itself, read from its record by a plain reader of the frame
    // format: what any receiver could have shown, whatever its own delays.
    int intactOnLine = 0;
    bool wholeOnLine = false;
};
SharingRun MeasureSharing(std::int32_t rate, int stations, int characters, bool avoid);

// How much longer a text of a station alone takes with listening than
// without, in bit times (the medians of `rounds` texts each way).
double ExtraBitsAlone(std::int32_t rate, int characters, int rounds);

}  // namespace linkwart::bench
