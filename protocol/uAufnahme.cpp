#include "uAufnahme.h"

#include <algorithm>

#include "uAbtastung.h"

namespace linkwart {
namespace {

// Rest at the start of a record this long before its first rise: a frame
// begun before the record would have had to hold that many 0s in a row.
constexpr std::int64_t kRuheVorText = 10;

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
    if (!(naechste - 1)->Pegel || !HaeltEins(naechste, StartNs + Bitzeit / 2)) {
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
            lesung.BitsImRaster = abtaster.ImRaster();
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

// The start bit is confirmed by its level in its middle. A 0 shorter than a
// quarter bit there, between 1s, is a glitch on the start bit; any other 0
// before the middle ends the 1, so that a pulse just before a start is not
// read as that start.
bool TAufnahme::HaeltEins(std::vector<TPegelwechsel>::const_iterator Ab, std::int64_t Bis) const {
    if (Ab == Wechsel.end() || Ab->ZeitNs >= Bis) {
        return true;
    }
    const auto wieder = Ab + 1;
    if (wieder == Wechsel.end()) {
        return false;  // the 0 lasts as far as the line is known
    }
    const bool einsVorher = Ab->ZeitNs - (Ab - 1)->ZeitNs >= Bitzeit / 4;
    const bool einsDanach = wieder + 1 == Wechsel.end() || (wieder + 1)->ZeitNs >= Bis;
    return einsVorher && wieder->ZeitNs - Ab->ZeitNs < Bitzeit / 4 && wieder->ZeitNs > Bis && einsDanach;
}

std::optional<std::int64_t> TAufnahme::Startflanke(std::int64_t Ab) const {
    for (auto w = std::max(Nach(Ab - 1), Wechsel.begin() + 1); w < Wechsel.end(); ++w) {
        if (!w->Pegel || !KannStarten(w->ZeitNs)) {
            continue;
        }
        const std::int64_t bestaetigt = w->ZeitNs + Bitzeit / 2;
        if (bestaetigt > BekanntBis) {
            return std::nullopt;
        }
        if (HaeltEins(w + 1, bestaetigt)) {
            return w->ZeitNs;
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> TAufnahme::FlankeNahe(std::int64_t VonNs, std::int64_t BisNs) const {
    for (auto w = std::max(Nach(VonNs - 1), Wechsel.begin() + 1); w < Wechsel.end() && w->ZeitNs <= BisNs; ++w) {
        if (w->Pegel && w->ZeitNs + Bitzeit / 2 <= BekanntBis && HaeltEins(w + 1, w->ZeitNs + Bitzeit / 2)) {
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

bool TAufnahme::ErsteNachRuhe(std::int64_t Flanke) const {
    bool bisAnfang = false;
    return Ruhe(Flanke, bisAnfang) >= kRuheVorText * Bitzeit && bisAnfang;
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
