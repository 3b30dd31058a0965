/*
 * Keeps the level entries in one list and the gaps as positions in it. The lookups are binary
 * searches, so they depend on entries being in time order and gaps in index order. Appending and
 * marking a gap work on the end of the list; forgetting cuts its front and shifts the gap
 * positions to match.
 */
#include "Spur.h"

#include <algorithm>
#include <iterator>

namespace linkwart {

void TSpur::Leere() {
    FWechsel.clear();
    FWechsel.shrink_to_fit();
    FLuecken.clear();
    FEndeNs = 0;
}

void TSpur::Haenge(const std::vector<TPegelwechsel>& neue, std::int64_t bekanntBisNs) {
    for (const TPegelwechsel& w : neue) {
        // The first entry of a stretch is taken unchecked, since a level equal to the one before
        // the gap still counts there; its time must not lie before the last entry.
        if (StreckenAnfang() || (w.ZeitNs >= FWechsel.back().ZeitNs && w.Pegel != FWechsel.back().Pegel)) {
            FWechsel.push_back(w);
        }
    }
    if (!FWechsel.empty()) {
        FEndeNs = std::max({FEndeNs, bekanntBisNs, FWechsel.back().ZeitNs});
    }
}

void TSpur::Luecke(std::int64_t bisNs) {
    if (FWechsel.empty()) {
        return;  // nothing seen yet: nothing was missed either
    }
    // The list's size is the place the next entry will take, and StreckenAnfang recognises the new
    // stretch by it.
    FLuecken.push_back({FEndeNs, bisNs, FWechsel.size()});
    FEndeNs = std::max(FEndeNs, bisNs);
}

void TSpur::VergissErste(std::size_t anzahl) {
    anzahl = std::min(anzahl, FWechsel.size());
    FWechsel.erase(FWechsel.begin(), FWechsel.begin() + static_cast<std::ptrdiff_t>(anzahl));
    FWechsel.shrink_to_fit();
    // A gap right before the first entry left goes too. With gaps at 3, 5 and 9, forgetting 5
    // entries leaves one gap, at 4.
    const auto alt = std::partition_point(FLuecken.begin(), FLuecken.end(),
                                          [anzahl](const TLuecke& l) { return l.AbIndex <= anzahl; });
    FLuecken.erase(FLuecken.begin(), alt);
    for (TLuecke& l : FLuecken) {
        l.AbIndex -= anzahl;
    }
}

std::size_t TSpur::ErsterAb(std::int64_t zeitNs) const { return ErsterAb(zeitNs, 0); }

std::size_t TSpur::ErsterAb(std::int64_t zeitNs, std::size_t ab) const {
    const auto beginn = FWechsel.begin() + static_cast<std::ptrdiff_t>(std::min(ab, FWechsel.size()));
    const auto it =
        std::partition_point(beginn, FWechsel.end(), [zeitNs](const TPegelwechsel& w) { return w.ZeitNs < zeitNs; });
    return static_cast<std::size_t>(it - FWechsel.begin());
}

bool TSpur::PegelBei(std::int64_t zeitNs) const {
    if (FWechsel.empty()) {
        return false;
    }
    // The +1 lets a change at exactly `zeitNs` count: with entries at 100 and 200, time 200 gives
    // the second level and 199 the first.
    const std::size_t i = ErsterAb(zeitNs + 1);
    return i == 0 ? FWechsel.front().Pegel : FWechsel[i - 1].Pegel;
}

std::vector<std::pair<std::size_t, std::size_t>> TSpur::Abschnitte() const {
    std::vector<std::pair<std::size_t, std::size_t>> abschnitte;
    std::size_t von = 0;
    for (const TLuecke& luecke : FLuecken) {
        abschnitte.emplace_back(von, luecke.AbIndex);
        von = luecke.AbIndex;
    }
    // Added even when empty, as after a gap with no entry behind it; an empty trace gives [0, 0).
    abschnitte.emplace_back(von, FWechsel.size());
    return abschnitte;
}

// With 12 entries and gaps at 3 and 9, index 3 gives [3, 9) and index 10 gives [9, 12).
std::pair<std::size_t, std::size_t> TSpur::AbschnittUm(std::size_t index) const {
    const auto danach = std::partition_point(FLuecken.begin(), FLuecken.end(),
                                             [index](const TLuecke& l) { return l.AbIndex <= index; });
    const std::size_t von = danach == FLuecken.begin() ? 0 : std::prev(danach)->AbIndex;
    return {von, danach == FLuecken.end() ? FWechsel.size() : danach->AbIndex};
}

// The next entry appended is a starting level: the first, or the first after a gap.
bool TSpur::StreckenAnfang() const {
    return FWechsel.empty() || (!FLuecken.empty() && FLuecken.back().AbIndex == FWechsel.size());
}

std::size_t TSpur::Bytes() const {
    return FWechsel.capacity() * sizeof(TPegelwechsel) + FLuecken.capacity() * sizeof(TLuecke);
}

}  // namespace linkwart
