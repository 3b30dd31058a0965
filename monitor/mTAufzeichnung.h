#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "mTMitschnitt.h"
#include "uDekoder.h"

namespace linkwart {

// A stretch of time the recording does not know: the watcher fell behind the
// line and `Verloren` changes were overwritten before it read them, or a file
// said the level was unknown.
struct TAufzeichnungsluecke {
    std::int64_t VonNs = 0;
    std::int64_t BisNs = 0;
    std::size_t AbIndex = 0;  // the number of the first entry after the gap: a starting level again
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

// The recording of one line, the only one the monitor keeps: its entries in
// time order and the gaps between them. The first entry, and the first after
// each gap, is the level the line had (a starting level); every other entry
// is a change. Repeated levels and entries out of time order are dropped.
// Each entry takes 16 bytes. Entries are numbered from the first ever taken;
// the oldest may be forgotten, and the numbers of the others stay.
//
// Threads: one owner. A recording thread or a file reader hands its entries
// over through a TUebergabe.
class TAufzeichnung final : public TAblage {
public:
    void Lege(const std::vector<TPegelwechsel>& Neue, const ChangeRecord& Beobachtet) override;
    void Luecke(std::uint64_t Verloren) override;
    void Leere();

    // What came after the first `Ab` entries; pass 0 first, then Weiter.
    TNeues Seit(std::size_t Ab) const;
    // The entries that matter for [VonNs, BisNs): the last one before VonNs
    // (which gives the level there) and every one up to BisNs.
    std::vector<TPegelwechsel> Bereich(std::int64_t VonNs, std::int64_t BisNs) const;
    // The gaps that entries have followed, oldest first.
    const std::vector<TAufzeichnungsluecke>& Luecken() const { return FLuecken; }
    // Where the gap begins that no entry has followed yet (the line broke, say).
    std::optional<std::int64_t> OffeneLueckeAb() const;

    // Forgets the entries before number `Bis` (a reader has taken them) and
    // the gaps among them; the newest entry stays in any case.
    void VergissBis(std::size_t Bis);
    // The same for the entries before `ZeitNs`.
    void VergissVor(std::int64_t ZeitNs);

    // The entries held: Wechsel()[i] is entry number Erster() + i.
    const std::vector<TPegelwechsel>& Wechsel() const { return FWechsel; }
    std::size_t Erster() const { return FErster; }
    bool Leer() const { return FWechsel.empty(); }
    std::size_t Anzahl() const { return FWechsel.size(); }
    std::size_t Bytes() const;  // what entries and gaps hold in memory
    std::int64_t AnfangNs() const { return FWechsel.empty() ? 0 : FWechsel.front().ZeitNs; }
    // How far the line was ever known, an open gap's end included (where a file ends).
    std::int64_t BekanntBisNs() const { return FBekanntBis; }
    // How far the line is known without a gap: an open one stops it.
    std::int64_t EndeNs() const { return FLueckeOffen ? FOffen.VonNs : FBekanntBis; }

    // Index in Wechsel() of the first entry at or after `ZeitNs`, searching from index `Ab` on.
    std::size_t ErsterAb(std::int64_t ZeitNs, std::size_t Ab = 0) const;
    // The level at `ZeitNs` (the first level for moments before the first entry).
    bool PegelBei(std::int64_t ZeitNs) const;
    // The stretch between gaps that holds Wechsel()[Index]: [von, bis) indices in Wechsel().
    std::pair<std::size_t, std::size_t> AbschnittUm(std::size_t Index) const;

private:
    void Nimm(const TPegelwechsel& w);
    void OeffneLuecke(std::uint64_t Verloren);
    TStueck Stueck(std::size_t Von, std::size_t Bis, std::int64_t BekanntBis) const;

    std::vector<TPegelwechsel> FWechsel;
    std::size_t FErster = 0;  // the number of FWechsel.front()
    std::vector<TAufzeichnungsluecke> FLuecken;
    std::int64_t FBekanntBis = 0;
    bool FNeuerAnfang = true;
    // A gap reported with no entry after it yet.
    bool FLueckeOffen = false;
    TAufzeichnungsluecke FOffen;
};

// Hands what a recording thread or a file reader lays down over to the
// thread that owns the recording. One thread lays down, another takes;
// what waits here is only what came since the last take.
class TUebergabe final : public TAblage {
public:
    void Lege(const std::vector<TPegelwechsel>& Neue, const ChangeRecord& Beobachtet) override;
    void Luecke(std::uint64_t Verloren) override;
    // Lays everything that came since the last call down in `Ziel`, in order.
    void GibAn(TAblage& Ziel);

private:
    struct TGabe {
        std::vector<TPegelwechsel> Neue;
        ChangeRecord Beobachtet;
        bool Luecke = false;  // a Luecke(Beobachtet.lost), not a Lege
    };
    std::mutex FSperre;
    std::vector<TGabe> FGaben;
};

// Feeds `Dekoder` the entries after the first `Ab`, stretch by stretch, and
// moves `Ab` past them; returns the frames that finished.
std::vector<TDekodierterRahmen> DekodiereSeit(TDekoder& Dekoder, const TAufzeichnung& Aufzeichnung, std::size_t& Ab);

// Every frame of a recording, decoded at `BitzeitNs`.
std::vector<TDekodierterRahmen> DekodiereAufzeichnung(const TAufzeichnung& Aufzeichnung, std::int64_t BitzeitNs);

}  // namespace linkwart
