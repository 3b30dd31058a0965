#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "uDekoder.h"

namespace linkwart {

// A stretch of time the monitor did not see: it fell behind the line, or
// the line was reopened.
struct TLuecke {
    std::int64_t VonNs = 0;
    std::int64_t BisNs = 0;
    std::size_t AbIndex = 0;  // the first entry after the gap, a starting level again
};

// The line as the window holds it: level entries in time order and the gaps
// between them. The first entry, and the first after each gap, is the level
// the line had when watching (re)started; every other entry is a change.
// Owned and read by the main thread only.
class TSpur {
public:
    void Leere();
    // Appends entries that follow the last one; the line is known up to
    // `bekanntBisNs`. Repeated levels and entries out of time order are
    // dropped, as the decoder drops them.
    void Haenge(const std::vector<TPegelwechsel>& neue, std::int64_t bekanntBisNs);
    // The line was not seen from the end of what is known until `bisNs`;
    // the next entry appended starts a new stretch.
    void Luecke(std::int64_t bisNs);
    // Forgets the first `anzahl` entries and the gaps among them, to keep
    // memory bounded; the first entry left starts the trace.
    void VergissErste(std::size_t anzahl);

    const std::vector<TPegelwechsel>& Wechsel() const { return FWechsel; }
    const std::vector<TLuecke>& Luecken() const { return FLuecken; }
    bool Leer() const { return FWechsel.empty(); }
    std::int64_t AnfangNs() const { return FWechsel.empty() ? 0 : FWechsel.front().ZeitNs; }
    std::int64_t EndeNs() const { return FEndeNs; }

    // Index of the first entry at or after `zeitNs`.
    std::size_t ErsterAb(std::int64_t zeitNs) const;
    // Index of the first entry at or after `zeitNs`, searching from `ab` on.
    std::size_t ErsterAb(std::int64_t zeitNs, std::size_t ab) const;
    // The level at `zeitNs` (the first level for moments before the first entry).
    bool PegelBei(std::int64_t zeitNs) const;
    // The entries of one stretch between gaps: [von, bis) indices.
    std::vector<std::pair<std::size_t, std::size_t>> Abschnitte() const;
    // The stretch between gaps that holds entry `index`: [von, bis) indices.
    std::pair<std::size_t, std::size_t> AbschnittUm(std::size_t index) const;
    // Memory the entries and gaps take.
    std::size_t Bytes() const;

private:
    bool StreckenAnfang() const;

    std::vector<TPegelwechsel> FWechsel;
    std::vector<TLuecke> FLuecken;
    std::int64_t FEndeNs = 0;
};

}  // namespace linkwart
