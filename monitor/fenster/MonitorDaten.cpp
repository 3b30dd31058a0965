#include "MonitorDaten.h"

#include <algorithm>

#include "uAbtastung.h"

namespace linkwart {
namespace {

std::size_t Groesse(const TDekodierterRahmen& r) { return sizeof(r) + r.Grund.capacity(); }

}  // namespace

TMonitorDaten::TMonitorDaten(std::int64_t bitzeitNs)
    : FDekoder(std::make_unique<TDekoder>(bitzeitNs)), FBitzeitNs(bitzeitNs) {}

TMonitorDaten::~TMonitorDaten() = default;

void TMonitorDaten::Leere() {
    FSpur.Leere();
    FRahmen.clear();
    FRahmen.shrink_to_fit();
    FBeschaedigt.clear();
    FRahmenBytes = 0;
    FDekoder = std::make_unique<TDekoder>(FBitzeitNs);
}

std::size_t TMonitorDaten::Haenge(const std::vector<TPegelwechsel>& neue, std::int64_t bekanntBisNs) {
    FSpur.Haenge(neue, bekanntBisNs);
    const std::size_t vorher = FRahmen.size();
    Uebernimm(FDekoder->Fuettere(neue, FSpur.EndeNs()));
    return FRahmen.size() - vorher;
}

void TMonitorDaten::Luecke(std::int64_t bisNs) {
    if (FSpur.Leer()) {
        return;
    }
    FSpur.Luecke(bisNs);
    FDekoder->Luecke();
}

std::int64_t TMonitorDaten::VergissAeltestes() {
    const std::size_t weg = FSpur.Wechsel().size() / 4;
    FSpur.VergissErste(weg);
    const std::int64_t ab = FSpur.AnfangNs();
    const auto erster = std::partition_point(FRahmen.begin(), FRahmen.end(),
                                             [ab](const TDekodierterRahmen& r) { return r.StartNs < ab; });
    const auto anzahl = static_cast<std::size_t>(erster - FRahmen.begin());
    for (auto r = FRahmen.begin(); r != erster; ++r) {
        FRahmenBytes -= Groesse(*r);
    }
    FRahmen.erase(FRahmen.begin(), erster);
    FRahmen.shrink_to_fit();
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
    FDekoder = std::make_unique<TDekoder>(bitzeitNs);
    FRahmen.clear();
    FBeschaedigt.clear();
    FRahmenBytes = 0;
    const auto& wechsel = FSpur.Wechsel();
    const auto abschnitte = FSpur.Abschnitte();
    for (std::size_t k = 0; k < abschnitte.size(); ++k) {
        const bool letzter = k + 1 == abschnitte.size();
        const std::int64_t bis = letzter ? FSpur.EndeNs() : FSpur.Luecken()[k].VonNs;
        const std::vector<TPegelwechsel> teil(wechsel.begin() + static_cast<std::ptrdiff_t>(abschnitte[k].first),
                                              wechsel.begin() + static_cast<std::ptrdiff_t>(abschnitte[k].second));
        Uebernimm(FDekoder->Fuettere(teil, bis));
        if (!letzter) {
            FDekoder->Luecke();
        }
    }
}

std::pair<std::size_t, std::size_t> TMonitorDaten::RahmenIm(std::int64_t vonNs, std::int64_t bisNs) const {
    // Frames follow each other without overlapping, so their ends are in order too.
    const auto anfang = std::partition_point(FRahmen.begin(), FRahmen.end(),
                                             [vonNs](const TDekodierterRahmen& r) { return r.EndeNs <= vonNs; });
    const auto ende =
        std::partition_point(anfang, FRahmen.end(), [bisNs](const TDekodierterRahmen& r) { return r.StartNs < bisNs; });
    return {static_cast<std::size_t>(anfang - FRahmen.begin()), static_cast<std::size_t>(ende - FRahmen.begin())};
}

std::vector<std::int64_t> TMonitorDaten::Abtastungen(const TDekodierterRahmen& r) const {
    const std::vector<TPegelwechsel>& wechsel = FSpur.Wechsel();
    const auto [von, bis] = FSpur.AbschnittUm(FSpur.ErsterAb(r.StartNs));
    return Abtastmomente(wechsel.data() + von, wechsel.data() + bis, r.StartNs, FBitzeitNs);
}

bool TMonitorDaten::BeschaedigtIm(std::int64_t vonNs, std::int64_t bisNs) const {
    const auto erster = std::partition_point(FBeschaedigt.begin(), FBeschaedigt.end(),
                                             [&](std::size_t i) { return FRahmen[i].EndeNs <= vonNs; });
    return erster != FBeschaedigt.end() && FRahmen[*erster].StartNs < bisNs;
}

std::size_t TMonitorDaten::Bytes() const {
    return FSpur.Bytes() + FRahmenBytes + (FRahmen.capacity() - FRahmen.size()) * sizeof(TDekodierterRahmen) +
           FBeschaedigt.capacity() * sizeof(std::size_t);
}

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
