/*
 * Stores a line's level changes in time order, keeps track of the gaps between them and feeds both
 * to the decoder. A producer thread lays its batches down in TUebergabe under a lock; the owner
 * moves them into TAufzeichnung with GibAn, and DekodiereSeit reads on from where it last stopped.
 * Gaps and readers refer to entry numbers, which are FErster plus the index in FWechsel, so
 * forgetting old entries does not shift them. A reported gap waits in FOffen until the next
 * accepted entry closes it.
 */
#include "mTAufzeichnung.h"

#include <algorithm>
#include <iterator>

namespace linkwart {
namespace {

// A watcher's look or a file reader's batch holds about this many entries.
constexpr std::size_t kGabeEintraege = 4096;

}  // namespace

// The order matters: lost changes lie before the new entries, so their gap opens first. A gap
// after an error begins at FBekanntBis and so can open only once that has been raised.
void TAufzeichnung::Lege(const std::vector<TPegelwechsel>& Neue, const ChangeRecord& Beobachtet) {
    if (Beobachtet.lost > 0) {
        OeffneLuecke(Beobachtet.lost);
    }
    for (const TPegelwechsel& w : Neue) {
        Nimm(w);
    }
    FBekanntBis = std::max(FBekanntBis, Beobachtet.knownUpToNs);
    if (Beobachtet.error != 0) {
        OeffneLuecke(0);  // what came after the line broke was not seen
    }
}

void TAufzeichnung::Luecke(std::uint64_t Verloren) { OeffneLuecke(Verloren); }

void TAufzeichnung::Leere() { *this = TAufzeichnung(); }

// Before the first entry nothing is known anyway: no gap to mark there.
void TAufzeichnung::OeffneLuecke(std::uint64_t Verloren) {
    if (FWechsel.empty()) {
        return;
    }
    // Further reports widen the gap that is already open: 5 lost and then 3 make one gap with 8,
    // still starting at the same moment.
    if (!FLueckeOffen) {
        FOffen = {FBekanntBis, FBekanntBis, 0, 0};
        FLueckeOffen = true;
    }
    FOffen.Verloren += Verloren;
    FNeuerAnfang = true;
}

void TAufzeichnung::Nimm(const TPegelwechsel& w) {
    // A dropped entry returns before the gap is closed, so the gap stays open until an entry is
    // really taken.
    if (!FWechsel.empty() && !GehoertNach(FWechsel.back(), w, FNeuerAnfang)) {
        return;
    }
    if (FLueckeOffen) {
        // An entry stamped before the gap's start would give it a negative length; the max makes
        // it empty instead.
        FOffen.BisNs = std::max(FOffen.VonNs, w.ZeitNs);
        // Must be computed before the push_back below, while the size still gives the number of
        // the entry about to be added.
        FOffen.AbIndex = FErster + FWechsel.size();
        FLuecken.push_back(FOffen);
        FLueckeOffen = false;
    }
    FWechsel.push_back(w);
    FNeuerAnfang = false;
    FBekanntBis = std::max(FBekanntBis, w.ZeitNs);
}

// Takes entry numbers, not indices, and needs FErster <= Von <= Bis <= the end number, or the
// subtractions wrap around. The gap before the piece is found by an exact match on AbIndex.
TStueck TAufzeichnung::Stueck(std::size_t Von, std::size_t Bis, std::int64_t BekanntBis) const {
    TStueck stueck;
    const auto luecke = std::lower_bound(FLuecken.begin(), FLuecken.end(), Von,
                                         [](const TAufzeichnungsluecke& l, std::size_t i) { return l.AbIndex < i; });
    if (Von > 0 && luecke != FLuecken.end() && luecke->AbIndex == Von) {
        stueck.NachLuecke = true;
        stueck.Luecke = *luecke;
    }
    stueck.BekanntBisNs = BekanntBis;
    stueck.Wechsel.assign(FWechsel.begin() + static_cast<std::ptrdiff_t>(Von - FErster),
                          FWechsel.begin() + static_cast<std::ptrdiff_t>(Bis - FErster));
    return stueck;
}

// With entries 0 to 9 and a gap before number 4, Seit(0) returns [0, 4), known up to the gap's
// start, and [4, 10) marked as following it. The last piece is added even without entries, so a
// reader still learns how far a quiet line is known.
TNeues TAufzeichnung::Seit(std::size_t Ab) const {
    TNeues neues;
    const std::size_t ende = FErster + FWechsel.size();
    // A reader asking for entries already forgotten starts at the oldest one held.
    std::size_t von = std::clamp(Ab, FErster, ende);
    for (const TAufzeichnungsluecke& l : FLuecken) {
        if (l.AbIndex > von) {
            neues.Stuecke.push_back(Stueck(von, l.AbIndex, l.VonNs));
            von = l.AbIndex;
        }
    }
    // While a gap is open the line is not known past its start.
    neues.Stuecke.push_back(Stueck(von, ende, EndeNs()));
    neues.Weiter = ende;
    return neues;
}

// A binary search that relies on the time order Nimm keeps. Returns the number of entries held if
// none is late enough.
std::size_t TAufzeichnung::ErsterAb(std::int64_t ZeitNs, std::size_t Ab) const {
    const auto beginn = FWechsel.begin() + static_cast<std::ptrdiff_t>(std::min(Ab, FWechsel.size()));
    const auto it =
        std::partition_point(beginn, FWechsel.end(), [ZeitNs](const TPegelwechsel& w) { return w.ZeitNs < ZeitNs; });
    return static_cast<std::size_t>(it - FWechsel.begin());
}

bool TAufzeichnung::PegelBei(std::int64_t ZeitNs) const {
    if (FWechsel.empty()) {
        return false;
    }
    // Searching from one nanosecond later makes a change exactly at `ZeitNs` count: with entries
    // at 100 and 200, asking for 200 gives the second one's level. Inside a gap this is the last
    // level before it.
    const std::size_t i = ErsterAb(ZeitNs + 1);
    return i == 0 ? FWechsel.front().Pegel : FWechsel[i - 1].Pegel;
}

std::pair<std::size_t, std::size_t> TAufzeichnung::AbschnittUm(std::size_t Index) const {
    const std::size_t nummer = FErster + Index;
    // A gap right before the entry counts as passed, since that entry already opens the next
    // stretch.
    const auto danach = std::partition_point(FLuecken.begin(), FLuecken.end(),
                                             [nummer](const TAufzeichnungsluecke& l) { return l.AbIndex <= nummer; });
    const std::size_t von = danach == FLuecken.begin() ? FErster : std::max(FErster, std::prev(danach)->AbIndex);
    const std::size_t bis = danach == FLuecken.end() ? FErster + FWechsel.size() : danach->AbIndex;
    return {von - FErster, bis - FErster};
}

std::vector<TPegelwechsel> TAufzeichnung::Bereich(std::int64_t VonNs, std::int64_t BisNs) const {
    const std::size_t erster = ErsterAb(VonNs);
    // With entries at 10, 20 and 30, the range [15, 30) steps back to the one at 10 and ends
    // before the one at 30.
    const std::size_t von = erster > 0 ? erster - 1 : 0;
    const std::size_t bis = std::max(von, ErsterAb(BisNs, von));
    return {FWechsel.begin() + static_cast<std::ptrdiff_t>(von), FWechsel.begin() + static_cast<std::ptrdiff_t>(bis)};
}

std::optional<std::int64_t> TAufzeichnung::OffeneLueckeAb() const {
    return FLueckeOffen ? std::optional<std::int64_t>(FOffen.VonNs) : std::nullopt;
}

// If entries 100 to 109 are held, Bis 105 removes 5, Bis 200 removes 9 and Bis 50 removes none.
// Capping both terms by Bis keeps the difference from going below zero.
void TAufzeichnung::VergissBis(std::size_t Bis) {
    if (FWechsel.empty()) {
        return;
    }
    // The newest entry stays: the next ones are compared with it.
    const std::size_t weg = std::min(Bis, FErster + FWechsel.size() - 1) - std::min(Bis, FErster);
    FWechsel.erase(FWechsel.begin(), FWechsel.begin() + static_cast<std::ptrdiff_t>(weg));
    // The slack keeps small removals from reallocating the vector each time.
    if (FWechsel.capacity() > 2 * FWechsel.size() + kGabeEintraege) {
        FWechsel.shrink_to_fit();  // what was forgotten leaves the memory too
    }
    // FErster has to move on before the gaps are searched. A gap right before the oldest remaining
    // entry is kept, because it marks that entry as a starting level.
    FErster += weg;
    const auto alt = std::find_if(FLuecken.begin(), FLuecken.end(),
                                  [this](const TAufzeichnungsluecke& l) { return l.AbIndex >= FErster; });
    FLuecken.erase(FLuecken.begin(), alt);
}

void TAufzeichnung::VergissVor(std::int64_t ZeitNs) { VergissBis(FErster + ErsterAb(ZeitNs)); }

std::size_t TAufzeichnung::Bytes() const {
    return FWechsel.size() * sizeof(TPegelwechsel) + FLuecken.capacity() * sizeof(TAufzeichnungsluecke);
}

void TUebergabe::Lege(const std::vector<TPegelwechsel>& Neue, const ChangeRecord& Beobachtet) {
    const std::lock_guard<std::mutex> sperre(FSperre);
    FGaben.push_back({Neue, Beobachtet, false});
}

void TUebergabe::Luecke(std::uint64_t Verloren) {
    const std::lock_guard<std::mutex> sperre(FSperre);
    FGaben.push_back({{}, {Verloren, 0, 0}, true});
}

void TUebergabe::GibAn(TAblage& Ziel) {
    std::vector<TGabe> gaben;
    {
        const std::lock_guard<std::mutex> sperre(FSperre);
        // The swap empties the queue in one step, so the lock is free again while `Ziel` works and
        // the producer does not wait for it.
        gaben.swap(FGaben);
    }
    for (const TGabe& gabe : gaben) {
        if (gabe.Luecke) {
            Ziel.Luecke(gabe.Beobachtet.lost);
        } else {
            Ziel.Lege(gabe.Neue, gabe.Beobachtet);
        }
    }
}

// `Dekoder` and `Ab` belong together across calls. The decoder hears of a gap before the entries
// that follow it.
std::vector<TDekodierterRahmen> DekodiereSeit(TDekoder& Dekoder, const TAufzeichnung& Aufzeichnung, std::size_t& Ab) {
    const TNeues neues = Aufzeichnung.Seit(Ab);
    std::vector<TDekodierterRahmen> rahmen;
    for (const TStueck& stueck : neues.Stuecke) {
        if (stueck.NachLuecke) {
            Dekoder.Luecke();
        }
        std::vector<TDekodierterRahmen> fertig = Dekoder.Fuettere(stueck.Wechsel, stueck.BekanntBisNs);
        std::move(fertig.begin(), fertig.end(), std::back_inserter(rahmen));
    }
    Ab = neues.Weiter;
    return rahmen;
}

std::vector<TDekodierterRahmen> DekodiereAufzeichnung(const TAufzeichnung& Aufzeichnung, std::int64_t BitzeitNs) {
    TDekoder dekoder(BitzeitNs);
    std::size_t ab = 0;
    return DekodiereSeit(dekoder, Aufzeichnung, ab);
}

}  // namespace linkwart
