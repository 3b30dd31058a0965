#include "uAufnahme.h"

#include <algorithm>

#include "uAbtastung.h"

namespace linkwart {
namespace {

constexpr int kKopfBits = 8;  // destination and source

void Beurteile(TDekodierterRahmen& r, const TRahmenBits& Bits, bool PauseNull, bool ImRaster) {
    r.Felder = LiesRahmen(Bits);
    r.PruefsummeOK = PruefsummeOK(r.Felder);
    r.PauseNull = PauseNull;
    r.ImRaster = ImRaster;
    r.Intakt = r.PruefsummeOK && r.PauseNull && r.ImRaster;
    for (const auto& [ok, grund] :
         {std::pair{r.PruefsummeOK, kGrundPruefsumme}, {r.PauseNull, kGrundPause}, {r.ImRaster, kGrundRaster}}) {
        if (!ok) {
            r.Grund += r.Grund.empty() ? grund : std::string(", ") + grund;
        }
    }
}

}  // namespace

std::vector<TPegelwechsel>::const_iterator TAufnahme::Nach(std::int64_t ZeitNs) const {
    return std::upper_bound(Wechsel.begin(), Wechsel.end(), ZeitNs,
                            [](std::int64_t t, const TPegelwechsel& w) { return t < w.ZeitNs; });
}

TLesung TAufnahme::Lies(std::int64_t StartNs) const {
    TLesung lesung;
    if (StartNs + Bitzeit / 2 > BekanntBis) {
        return lesung;
    }
    const auto naechste = Nach(StartNs);
    if (!(naechste - 1)->Pegel || (naechste != Wechsel.end() && naechste->ZeitNs < StartNs + Bitzeit / 2)) {
        lesung.Ergebnis = TLesung::Fehlstart;  // shorter than half a bit: a glitch, no start
        return lesung;
    }
    const TPegelwechsel* erste = Wechsel.data() + (naechste - Wechsel.begin());
    TAbtaster abtaster(erste, Wechsel.data() + Wechsel.size(), Bitzeit, StartNs);
    TRahmenBits bits{};
    bool pauseNull = true;
    bool imRaster = true;
    std::int64_t moment = 0;
    for (int k = 1; k <= kAbtastungen; ++k) {
        moment = abtaster.Abtaste();
        if (moment > BekanntBis) {
            return lesung;
        }
        if (k <= kRahmenBits) {
            bits[k] = abtaster.Pegel();
            if (k == kKopfBits) {
                lesung.Rahmen.Felder = LiesRahmen(bits);
                lesung.KopfBekannt = true;
            }
        } else {
            pauseNull = pauseNull && !abtaster.Pegel();
        }
        // The raster holds up to the fall into the gap; later in the gap
        // only what its samples read counts, as for any receiver: a short
        // pulse there is no part of the frame.
        if (k == kRahmenBits + 1) {
            imRaster = abtaster.ImRaster();
        }
    }
    lesung.Rahmen.StartNs = StartNs;
    lesung.Rahmen.EndeNs = RahmenEnde(moment, Bitzeit);
    lesung.LetzteNs = moment;
    Beurteile(lesung.Rahmen, bits, pauseNull, imRaster);
    lesung.Ergebnis = TLesung::Fertig;
    return lesung;
}

std::optional<std::int64_t> TAufnahme::Startflanke(std::int64_t Ab) const {
    for (auto w = std::max(Nach(Ab - 1), Wechsel.begin() + 1); w < Wechsel.end(); ++w) {
        if (!w->Pegel || !KannStarten(w->ZeitNs)) {
            continue;
        }
        const std::int64_t bestaetigt = w->ZeitNs + Bitzeit / 2;
        if (w + 1 == Wechsel.end()) {
            return bestaetigt <= BekanntBis ? std::optional<std::int64_t>{w->ZeitNs} : std::nullopt;
        }
        if ((w + 1)->ZeitNs >= bestaetigt) {
            return w->ZeitNs;
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> TAufnahme::Dauerstart(const TLesung& Vorher) const {
    const std::int64_t start = Vorher.Rahmen.StartNs + kZeichenBits * Bitzeit;
    if (start > BekanntBis) {
        return std::nullopt;
    }
    const auto naechste = Nach(Vorher.LetzteNs);
    const bool ruhig = naechste == Wechsel.end() || naechste->ZeitNs > start;
    return ruhig && (naechste - 1)->Pegel ? std::optional<std::int64_t>{start} : std::nullopt;
}

std::int64_t TAufnahme::Ruhe(std::int64_t Flanke, bool& BisAnfang) const {
    auto w = Nach(Flanke - 1);
    BisAnfang = false;
    if (w == Wechsel.begin() || w == Wechsel.end() || w->ZeitNs != Flanke) {
        return 0;
    }
    --w;  // the 0 before the edge
    while (!w->Pegel && w != Wechsel.begin() && w - 1 != Wechsel.begin() && w->ZeitNs - (w - 1)->ZeitNs < Bitzeit / 2) {
        w -= 2;  // a pulse too short to be a start lies inside the rest
    }
    if (w->Pegel) {
        return 0;
    }
    BisAnfang = w == Wechsel.begin();
    return Flanke - w->ZeitNs;
}

bool TAufnahme::NachLangerRuhe(std::int64_t Flanke) const {
    bool bisAnfang = false;
    return Ruhe(Flanke, bisAnfang) >= LangeRuhe();
}

bool TAufnahme::KannStarten(std::int64_t Flanke) const {
    bool bisAnfang = false;
    return Ruhe(Flanke, bisAnfang) >= Bitzeit * 5 / 2 || bisAnfang;
}

void TAufnahme::VergissVor(std::int64_t ZeitNs) {
    const auto nach = Nach(ZeitNs);
    if (nach - Wechsel.begin() < 2) {
        return;
    }
    Wechsel.erase(Wechsel.begin(), nach - 1);  // the level at ZeitNs stays, with when it began
}

}  // namespace linkwart
