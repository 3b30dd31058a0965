#pragma once

#include <cstdint>

namespace linkwart {

// A change of the line's level: `Pegel` holds from `ZeitNs` on (nanoseconds;
// a port that records its input dates it on CLOCK_MONOTONIC). The one type
// for a level with its time, from the port up to the decoder and the monitor.
struct TPegelwechsel {
    std::int64_t ZeitNs = 0;
    bool Pegel = false;
};
inline bool operator==(const TPegelwechsel& a, const TPegelwechsel& b) {
    return a.ZeitNs == b.ZeitNs && a.Pegel == b.Pegel;
}

// Whether `Neu` belongs after `Letzter` in a record of the line. An entry
// out of time order says nothing new, nor does a repeated level, except as
// the first entry of a stretch (`StreckenAnfang`, after a gap), which gives
// the level the line had when it was seen again.
inline bool GehoertNach(const TPegelwechsel& Letzter, const TPegelwechsel& Neu, bool StreckenAnfang = false) {
    return Neu.ZeitNs >= Letzter.ZeitNs && (StreckenAnfang || Neu.Pegel != Letzter.Pegel);
}

}  // namespace linkwart
