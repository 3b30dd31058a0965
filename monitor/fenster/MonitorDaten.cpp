/*
 * Keeps a recording and the frames decoded from it in step. New entries go into FAufzeichnung,
 * Dekodiere feeds the decoder those it has not had, and Uebernimm files the finished frames with
 * their byte count and the indices of damaged ones. FRahmen stays in time order, which the binary
 * searches rely on.
 */
#include "MonitorDaten.h"

#include <algorithm>

#include "uAbtastung.h"

namespace linkwart {
namespace {

std::size_t Groesse(const TDekodierterRahmen& r) { return sizeof(r) + r.Grund.capacity(); }

// The window keeps every frame it is shown: a line held at 1 comes as one span.
std::unique_ptr<TDekoder> NeuerDekoder(std::int64_t bitzeitNs) {
    return std::make_unique<TDekoder>(bitzeitNs, TDekoder::TDauer1::AlsSpanne);
}

}  // namespace

TMonitorDaten::TMonitorDaten(std::int64_t bitzeitNs)
    : FDekoder(NeuerDekoder(bitzeitNs)), FBitzeitNs(bitzeitNs) {}

TMonitorDaten::~TMonitorDaten() = default;

// The decoder is replaced as well, since the old one may still hold a frame begun on the forgotten
// line.
void TMonitorDaten::Leere() {
    FAufzeichnung.Leere();
    FDekodiertBis = 0;
    FRahmen.clear();
    FRahmen.shrink_to_fit();
    FBeschaedigt.clear();
    FRahmenBytes = 0;
    FDekoder = NeuerDekoder(FBitzeitNs);
    FAbgeschlossen = false;
}

void TMonitorDaten::Schluss() {
    // Entries not yet decoded go first: the decoder's end decides the frames still open, and
    // nothing may follow it.
    Dekodiere();
    FAbgeschlossen = true;
    Uebernimm(FDekoder->Schluss(FAufzeichnung.EndeNs()));
}

std::size_t TMonitorDaten::Nimm(TUebergabe& uebergabe) {
    uebergabe.GibAn(FAufzeichnung);
    return Dekodiere();
}

std::size_t TMonitorDaten::Haenge(const std::vector<TPegelwechsel>& neue, std::int64_t bekanntBisNs) {
    FAufzeichnung.Lege(neue, {0, bekanntBisNs, 0});
    return Dekodiere();
}

void TMonitorDaten::Luecke() { FAufzeichnung.Luecke(0); }

std::size_t TMonitorDaten::Dekodiere() {
    const std::size_t vorher = FRahmen.size();
    Uebernimm(DekodiereSeit(*FDekoder, FAufzeichnung, FDekodiertBis));
    return FRahmen.size() - vorher;
}

// With fewer than four entries the quarter rounds down to 0. A frame that began before the new
// first entry goes even if it ends after it, as its own start is no longer recorded.
std::int64_t TMonitorDaten::VergissAeltestes() {
    FAufzeichnung.VergissBis(FAufzeichnung.Erster() + FAufzeichnung.Anzahl() / 4);
    const std::int64_t ab = FAufzeichnung.AnfangNs();
    const auto erster = std::partition_point(FRahmen.begin(), FRahmen.end(),
                                             [ab](const TDekodierterRahmen& r) { return r.StartNs < ab; });
    const auto anzahl = static_cast<std::size_t>(erster - FRahmen.begin());
    for (auto r = FRahmen.begin(); r != erster; ++r) {
        FRahmenBytes -= Groesse(*r);
    }
    FRahmen.erase(FRahmen.begin(), erster);
    FRahmen.shrink_to_fit();
    // FBeschaedigt holds ascending indices into FRahmen, so they move with the erased frames: with
    // 3 frames gone, {1, 5} becomes {2}.
    const auto alt =
        std::partition_point(FBeschaedigt.begin(), FBeschaedigt.end(), [anzahl](std::size_t i) { return i < anzahl; });
    FBeschaedigt.erase(FBeschaedigt.begin(), alt);
    for (std::size_t& i : FBeschaedigt) {
        i -= anzahl;
    }
    FBeschaedigt.shrink_to_fit();
    return ab;
}

void TMonitorDaten::SetzeBitzeit(std::int64_t bitzeitNs) {
    FBitzeitNs = bitzeitNs;
    FDekoder = NeuerDekoder(bitzeitNs);
    FRahmen.clear();
    FBeschaedigt.clear();
    FRahmenBytes = 0;
    // Not 0, since VergissAeltestes may have dropped the oldest entries.
    FDekodiertBis = FAufzeichnung.Erster();
    Dekodiere();
    if (FAbgeschlossen) {
        Schluss();
    }
}

// Both bounds are half open: for frames 0-10, 10-20 and 30-40, the span from 10 to 30 gives {1,
// 2}, the middle frame alone. When no frame reaches in, both indices are equal.
std::pair<std::size_t, std::size_t> TMonitorDaten::RahmenIm(std::int64_t vonNs, std::int64_t bisNs) const {
    // Frames follow each other without overlapping, so their ends are in order too.
    const auto anfang = std::partition_point(FRahmen.begin(), FRahmen.end(),
                                             [vonNs](const TDekodierterRahmen& r) { return r.EndeNs <= vonNs; });
    const auto ende =
        std::partition_point(anfang, FRahmen.end(), [bisNs](const TDekodierterRahmen& r) { return r.StartNs < bisNs; });
    return {static_cast<std::size_t>(anfang - FRahmen.begin()), static_cast<std::size_t>(ende - FRahmen.begin())};
}

std::vector<std::int64_t> TMonitorDaten::Abtastungen(const TDekodierterRahmen& r) const {
    const std::vector<TPegelwechsel>& wechsel = FAufzeichnung.Wechsel();
    const auto [von, bis] = FAufzeichnung.AbschnittUm(FAufzeichnung.ErsterAb(r.StartNs));
    return Abtastmomente(wechsel.data() + von, wechsel.data() + bis, r.StartNs, FBitzeitNs);
}

// The first damaged frame ending after `vonNs` settles it, as later ones start later still.
bool TMonitorDaten::BeschaedigtIm(std::int64_t vonNs, std::int64_t bisNs) const {
    const auto erster = std::partition_point(FBeschaedigt.begin(), FBeschaedigt.end(),
                                             [&](std::size_t i) { return FRahmen[i].EndeNs <= vonNs; });
    return erster != FBeschaedigt.end() && FRahmen[*erster].StartNs < bisNs;
}

std::size_t TMonitorDaten::Bytes() const {
    const std::vector<TPegelwechsel>& wechsel = FAufzeichnung.Wechsel();
    return FAufzeichnung.Bytes() + (wechsel.capacity() - wechsel.size()) * sizeof(TPegelwechsel) + FRahmenBytes +
           (FRahmen.capacity() - FRahmen.size()) * sizeof(TDekodierterRahmen) +
           FBeschaedigt.capacity() * sizeof(std::size_t);
}

// The size is taken before the move empties the frame, and FRahmen.size() is the index the frame
// is about to get.
void TMonitorDaten::Uebernimm(std::vector<TDekodierterRahmen>&& neue) {
    for (TDekodierterRahmen& rahmen : neue) {
        FRahmenBytes += Groesse(rahmen);
        if (!rahmen.Intakt) {
            FBeschaedigt.push_back(FRahmen.size());
        }
        FRahmen.push_back(std::move(rahmen));
    }
}

}  // namespace linkwart
