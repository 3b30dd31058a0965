#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "mTAufnahme.h"
#include "uDekoder.h"

namespace linkwart {

// A stretch of time the recording does not know: the watcher fell behind the
// line and `Verloren` changes were overwritten before it read them, or a file
// said the level was unknown.
struct TAufzeichnungsluecke {
    std::int64_t VonNs = 0;
    std::int64_t BisNs = 0;
    std::size_t AbIndex = 0;  // the first entry after the gap: a starting level again
    std::uint64_t Verloren = 0;
};

// Entries a reader has not seen yet, one piece per stretch between gaps.
struct TStueck {
    bool NachLuecke = false;  // the gap `Luecke` lies before these entries
    TAufzeichnungsluecke Luecke;
    std::vector<TPegelwechsel> Wechsel;
    std::int64_t BekanntBisNs = 0;  // the line is known up to here in this stretch
};

struct TNeues {
    std::vector<TStueck> Stuecke;
    std::size_t Weiter = 0;  // pass this to the next Seit
};

// The recording of one line: its entries in time order and the gaps between
// them. The first entry, and the first after each gap, is the level the line
// had (a starting level); every other entry is a change. Repeated levels and
// entries out of time order are dropped. Each entry takes 16 bytes. Entries
// are numbered from the first ever taken; the oldest may be forgotten, and
// the numbers of the others stay.
//
// Threads: one writer (the recording thread, or a file reader) and any
// number of readers at once.
class TAufzeichnung final : public TAblage {
public:
    void Lege(const std::vector<TPegelwechsel>& Neue, const TBeobachtet& Beobachtet) override;
    // Nothing is known from the end of what is known so far until the next
    // entry, which is a starting level.
    void Luecke(std::uint64_t Verloren = 0);

    // What came after the first `Ab` entries; pass 0 first, then Weiter.
    TNeues Seit(std::size_t Ab) const;
    // The entries that matter for [VonNs, BisNs): the last one before VonNs
    // (which gives the level there) and every one up to BisNs.
    std::vector<TPegelwechsel> Bereich(std::int64_t VonNs, std::int64_t BisNs) const;
    std::vector<TAufzeichnungsluecke> Luecken() const;
    // Where the gap begins that no entry has followed yet (the line broke, say).
    std::optional<std::int64_t> OffeneLueckeAb() const;

    // Forgets the entries before number `Bis` (a reader has taken them) and
    // the gaps among them; the newest entry stays in any case.
    void VergissBis(std::size_t Bis);
    // The same for the entries before `ZeitNs`.
    void VergissVor(std::int64_t ZeitNs);

    std::size_t Anzahl() const;  // entries held
    std::size_t Bytes() const;   // what entries and gaps hold in memory
    std::int64_t AnfangNs() const;
    std::int64_t BekanntBisNs() const;

private:
    void Nimm(const TPegelwechsel& w);
    void OeffneLuecke(std::uint64_t Verloren);
    std::size_t IndexAb(std::int64_t ZeitNs) const;
    TStueck Stueck(std::size_t Von, std::size_t Bis, std::int64_t BekanntBis) const;

    mutable std::mutex FSperre;
    std::deque<TPegelwechsel> FWechsel;
    std::size_t FErster = 0;  // the number of FWechsel.front()
    std::vector<TAufzeichnungsluecke> FLuecken;
    std::int64_t FBekanntBis = 0;
    bool FNeuerAnfang = true;
    // A gap reported with no entry after it yet.
    bool FLueckeOffen = false;
    TAufzeichnungsluecke FOffen;
};

// Every frame of a recording, decoded at `BitzeitNs`.
std::vector<TDekodierterRahmen> DekodiereAufzeichnung(const TAufzeichnung& Aufzeichnung, std::int64_t BitzeitNs);

}  // namespace linkwart
