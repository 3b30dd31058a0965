#include "uDekoder.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace linkwart {
namespace {

constexpr int kAbtastungen = kRahmenBits + kLueckeBits;  // frame bits, then the gap

// An edge moves the receiver's phase towards it by at most this much, as the
// resynchronisation jump width of a field bus does: a few percent of rate
// difference and a sender's jitter are pulled back, while one odd edge cannot
// pull the phase half a bit away.
std::int64_t Sprungweite(std::int64_t Bitzeit) { return Bitzeit * 3 / 8; }

// A level that lasts less than this is a glitch: its edges move no phase.
std::int64_t Stoerbreite(std::int64_t Bitzeit) { return Bitzeit / 4; }

// The rest a receiver that lost step wants before it believes a start bit:
// more than the two bit times of 0 that often stand inside a frame, less than the three of every gap, so that a
// sender's jitter or a slightly fast clock does not hide the next frame of a continuous text.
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

// Walks the changes once while the samples advance; moves the phase onto the
// first edge near each expected bit boundary.
class TAbtaster {
public:
    TAbtaster(const std::vector<TPegelwechsel>& Wechsel, std::size_t Start, std::int64_t Bitzeit)
        : Wechsel_(Wechsel), Naechste_(Start + 1), Bitzeit_(Bitzeit), Grenze_(Wechsel[Start].ZeitNs) {}

    // The moment the next bit is sampled, after resynchronising on the first
    // edge since the previous sample that is not a glitch.
    std::int64_t Abtaste() {
        Grenze_ += Bitzeit_;
        bool gefangen = false;
        std::int64_t moment = Grenze_ + Bitzeit_ / 2;
        while (Naechste_ < Wechsel_.size() && Wechsel_[Naechste_].ZeitNs <= moment) {
            if (!gefangen && !IstStoerung(Naechste_)) {
                const std::int64_t sprung = Wechsel_[Naechste_].ZeitNs - Grenze_;
                Grenze_ += std::clamp(sprung, -Sprungweite(Bitzeit_), Sprungweite(Bitzeit_));
                moment = Grenze_ + Bitzeit_ / 2;
                gefangen = true;
            }
            ++Naechste_;
        }
        return moment;
    }
    // The level at the last moment returned by Abtaste.
    bool Pegel() const { return Wechsel_[Naechste_ - 1].Pegel; }
    std::size_t Weiter() const { return Naechste_; }

private:
    bool IstStoerung(std::size_t i) const {
        return i + 1 < Wechsel_.size() && Wechsel_[i + 1].ZeitNs - Wechsel_[i].ZeitNs < Stoerbreite(Bitzeit_);
    }

    const std::vector<TPegelwechsel>& Wechsel_;
    std::size_t Naechste_;
    std::int64_t Bitzeit_;
    std::int64_t Grenze_;  // where the current bit began
};

void SetzeBereiche(TDekodierterRahmen& r, std::int64_t Bitzeit) {
    const auto grenze = [&](int k) {  // where frame bit k (1-based) began; 24 is the end
        return k <= kAbtastungen ? r.Abtastungen[k - 1] - Bitzeit / 2 : r.Abtastungen.back() + Bitzeit / 2;
    };
    r.Bereiche = {{TFeld::Start, r.StartNs, grenze(1)},        {TFeld::Ziel, grenze(1), grenze(5)},
                  {TFeld::Quelle, grenze(5), grenze(9)},       {TFeld::Zeichen, grenze(9), grenze(17)},
                  {TFeld::Pruefsumme, grenze(17), grenze(21)}, {TFeld::Pause, grenze(21), grenze(24)}};
    r.EndeNs = grenze(24);
}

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
    TAbtaster abtaster(Wechsel, Start, Bitzeit);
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
    TRahmenBits bits{};
    bool pauseNull = true;
    TDekodierterRahmen& r = lesung.Rahmen;
    r.StartNs = Wechsel[Start].ZeitNs;
    for (int k = 1; k <= kAbtastungen; ++k) {
        const std::int64_t moment = abtaster.Abtaste();
        if (moment > BekanntBis) {
            return lesung;
        }
        r.Abtastungen.push_back(moment);
        if (k <= kRahmenBits) {
            bits[k] = abtaster.Pegel();
        } else {
            pauseNull = pauseNull && !abtaster.Pegel();
        }
    }
    Beurteile(r, bits, pauseNull);
    SetzeBereiche(r, Bitzeit);
    lesung.Ergebnis = TLesung::Fertig;
    lesung.Weiter = abtaster.Weiter();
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
