#include "uDekoder.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "uAbtastung.h"

namespace linkwart {
namespace {

// The rest a receiver that lost step wants before it believes a start bit:
// more than the two bit times of 0 that often stand inside a frame, less
// than the three of every gap, so that a sender's jitter or a slightly fast
// clock does not hide the next frame of a continuous text.
std::int64_t Mindestruhe(std::int64_t Bitzeit) { return Bitzeit * 5 / 2; }

// How far the last level is taken to hold when a recording says nothing of
// its end: more than a frame even after every bit moved the phase late.
constexpr std::int64_t kNachlaufBits = 2 * kZeichenBits;

struct TLesung {
    enum { Fertig, Unvollstaendig, Fehlstart } Ergebnis;
    TDekodierterRahmen Rahmen;
    std::size_t Weiter = 0;  // first change after the frame's last sample
};

}  // namespace

// The changes a frame may still need, the mode of the hunt and what is known.
struct TDekoder::TZustand {
    std::int64_t Bitzeit;
    std::vector<TPegelwechsel> Wechsel;
    std::size_t Naechste = 1;  // the next change that may be a start edge
    bool Anfang = true;        // the next entry fed is a starting level
    bool Suche = false;        // wait for rest before taking a 1 as a start
    bool NachLuecke = false;   // the starting level next fed follows a hole
    std::int64_t BekanntBis = std::numeric_limits<std::int64_t>::min();

    void Nimm(const std::vector<TPegelwechsel>& Neue);
    std::optional<std::size_t> NaechsterStart();
    bool IstStart(std::size_t i) const;
    TLesung Lies(std::size_t Start) const;
    void Verwirf();
    std::vector<TDekodierterRahmen> Dekodiere();
};

void TDekoder::TZustand::Nimm(const std::vector<TPegelwechsel>& Neue) {
    for (const TPegelwechsel& w : Neue) {
        if (Anfang) {
            Wechsel.assign(1, w);
            Naechste = 1;
            // A line found at 1 may be inside a frame; so may one found at 0
            // after a hole, whose rest before the hole says nothing.
            Suche = w.Pegel || NachLuecke;
            Anfang = false;
            NachLuecke = false;
        } else if (w.ZeitNs >= Wechsel.back().ZeitNs && w.Pegel != Wechsel.back().Pegel) {
            Wechsel.push_back(w);  // repeats and entries out of order say nothing new
        }
    }
    if (!Wechsel.empty()) {
        BekanntBis = std::max(BekanntBis, Wechsel.back().ZeitNs);
    }
}

// A rising edge; while hunting, only one after enough rest.
bool TDekoder::TZustand::IstStart(std::size_t i) const {
    if (!Wechsel[i].Pegel) {
        return false;
    }
    return !Suche || Wechsel[i].ZeitNs - Wechsel[i - 1].ZeitNs >= Mindestruhe(Bitzeit);
}

std::optional<std::size_t> TDekoder::TZustand::NaechsterStart() {
    while (Naechste < Wechsel.size() && !IstStart(Naechste)) {
        ++Naechste;
    }
    if (Naechste < Wechsel.size()) {
        return Naechste;
    }
    return std::nullopt;
}

namespace {

void Beurteile(TDekodierterRahmen& r, const TRahmenBits& Bits, bool PauseNull) {
    r.Felder = LiesRahmen(Bits);
    r.PruefsummeOK = PruefsummeOK(r.Felder);
    r.PauseNull = PauseNull;
    r.Intakt = r.PruefsummeOK && r.PauseNull;
    if (!r.PruefsummeOK) {
        r.Grund = kGrundPruefsumme;
    }
    if (!r.PauseNull) {
        r.Grund += r.Grund.empty() ? kGrundPause : std::string(", ") + kGrundPause;
    }
}

}  // namespace

// Confirms the start in the middle of its bit, then samples 20 bits and the gap.
TLesung TDekoder::TZustand::Lies(std::size_t Start) const {
    TLesung lesung{TLesung::Unvollstaendig, {}, 0};
    const std::int64_t bestaetigung = Wechsel[Start].ZeitNs + Bitzeit / 2;
    if (bestaetigung > BekanntBis) {
        return lesung;
    }
    const auto vorStart = std::upper_bound(Wechsel.begin(), Wechsel.end(), bestaetigung,
                                           [](std::int64_t t, const TPegelwechsel& w) { return t < w.ZeitNs; });
    if (!(vorStart - 1)->Pegel) {
        lesung.Ergebnis = TLesung::Fehlstart;
        return lesung;
    }
    TAbtaster abtaster(Wechsel.data() + Start, Wechsel.data() + Wechsel.size(), Bitzeit);
    TRahmenBits bits{};
    bool pauseNull = true;
    std::int64_t moment = 0;
    for (int k = 1; k <= kAbtastungen; ++k) {
        moment = abtaster.Abtaste();
        if (moment > BekanntBis) {
            return lesung;
        }
        if (k <= kRahmenBits) {
            bits[k] = abtaster.Pegel();
        } else {
            pauseNull = pauseNull && !abtaster.Pegel();
        }
    }
    lesung.Rahmen.StartNs = Wechsel[Start].ZeitNs;
    lesung.Rahmen.EndeNs = RahmenEnde(moment, Bitzeit);
    Beurteile(lesung.Rahmen, bits, pauseNull);
    lesung.Ergebnis = TLesung::Fertig;
    lesung.Weiter = static_cast<std::size_t>(abtaster.Weiter() - Wechsel.data());
    return lesung;
}

// Drops the changes no later frame needs; keeps the one before the next
// candidate, which gives its level and the length of the rest before it.
void TDekoder::TZustand::Verwirf() {
    const std::size_t weg = Naechste - 1;
    if (weg > 4096 && weg > Wechsel.size() / 2) {
        Wechsel.erase(Wechsel.begin(), Wechsel.begin() + static_cast<std::ptrdiff_t>(weg));
        Naechste -= weg;
    }
}

std::vector<TDekodierterRahmen> TDekoder::TZustand::Dekodiere() {
    std::vector<TDekodierterRahmen> rahmen;
    while (const auto start = NaechsterStart()) {
        TLesung lesung = Lies(*start);
        if (lesung.Ergebnis == TLesung::Unvollstaendig) {
            break;
        }
        if (lesung.Ergebnis == TLesung::Fehlstart) {
            ++Naechste;
            continue;
        }
        Suche = !lesung.Rahmen.Intakt;  // after damage, wait for rest before the next start
        Naechste = std::max(lesung.Weiter, *start + 1);
        rahmen.push_back(std::move(lesung.Rahmen));
        Verwirf();
    }
    return rahmen;
}

TDekoder::TDekoder(std::int64_t BitzeitNs) : Zustand(std::make_unique<TZustand>(TZustand{BitzeitNs, {}})) {}
TDekoder::~TDekoder() = default;

std::vector<TDekodierterRahmen> TDekoder::Fuettere(const std::vector<TPegelwechsel>& Neue, std::int64_t BekanntBisNs) {
    Zustand->Nimm(Neue);
    Zustand->BekanntBis = std::max(Zustand->BekanntBis, BekanntBisNs);
    if (Zustand->Bitzeit <= 0 || Zustand->Wechsel.empty()) {
        return {};
    }
    return Zustand->Dekodiere();
}

void TDekoder::Luecke() {
    Zustand->Wechsel.clear();
    Zustand->Anfang = true;
    Zustand->NachLuecke = true;
}

std::int64_t TDekoder::BitzeitNs() const { return Zustand->Bitzeit; }

std::vector<TDekodierterRahmen> DekodiereRahmen(const std::vector<TPegelwechsel>& Wechsel, std::int64_t BitzeitNs,
                                                std::int64_t EndeNs) {
    TDekoder dekoder(BitzeitNs);
    return dekoder.Fuettere(Wechsel, EndeNs);
}

std::vector<TDekodierterRahmen> DekodiereRahmen(const std::vector<TPegelwechsel>& Wechsel, std::int64_t BitzeitNs) {
    if (Wechsel.empty()) {
        return {};
    }
    return DekodiereRahmen(Wechsel, BitzeitNs, Wechsel.back().ZeitNs + kNachlaufBits * BitzeitNs);
}

}  // namespace linkwart
