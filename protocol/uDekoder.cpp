#include "uDekoder.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>

#include "uAbtastung.h"
#include "uAufnahme.h"
#include "uPhase.h"
#include "uUeberholung.h"

namespace linkwart {
namespace {

// How far the last level is taken to hold when a recording says nothing of
// its end: more than a frame and the rest that ends a text.
constexpr std::int64_t kNachlaufBits = 2 * kZeichenBits;

// The phase of a frame that passed takes the line back this many frames later at most.
constexpr int kRueckkehrRahmen = 3;

// Out of step this many frames' time without a phase for sure, the decoder
// reads on from the first start it can take, showing no frame intact until
// the rules that find a phase decide (Entscheide): a line of damaged frames
// is shown as it goes, and the look back stays short.
constexpr std::int64_t kGeduldRahmen = 8;

// A record this long while out of step is cut: the oldest characters held are
// given up. The look back reads every start in it at each feed, so it stays
// short enough for a feed every bit time (a few hundred frames).
constexpr std::size_t kHoechstensGehalten = std::size_t{1} << 13;

// How far past the last frame read in step the look back for a phase ahead
// reaches: a pair and the frames that check its rivals. It runs at every
// failed frame, so it must not read the whole record known ahead.
constexpr std::int64_t kVorausRahmen = 6;

// How many of the frames shown in doubt the decision may show again, read in
// the phase found: the held characters.
constexpr std::size_t kZweifelRahmen = 16;

// Keeps the start of the last kZweifelRahmen frames of a kind.
void Vermerke(std::vector<std::int64_t>& Starts, std::int64_t StartNs) {
    if (Starts.size() == kZweifelRahmen) {
        Starts.erase(Starts.begin());
    }
    Starts.push_back(StartNs);
}

}  // namespace

struct TDekoder::TZustand {
    TZustand(std::int64_t Bitzeit, TDauer1 Art) : A(Bitzeit), Spannen(Art == TDauer1::AlsSpanne) {}

    TAufnahme A;
    bool Anfang = true;  // the next entry fed is a starting level
    bool ImTakt = false;
    std::int64_t SucheAb = 0;
    std::optional<TLesung> Letzte;      // the last frame read in step
    std::optional<std::int64_t> Anker;  // start of the last frame that carried the phase
    bool Dauer = true;                  // a line held at 1 may start the next frame
    std::optional<std::int64_t> FehlerAb;  // after the first of the frames failing in a row
    int Fehler = 0;                        // frames failed in a row
    bool ImRasterGefolgt = false;          // the last frame followed one that passed, on its raster
    bool Unsicher = false;                 // the phase was taken without the rules' certainty
    std::vector<std::int64_t> ImZweifel;   // starts of the last frames shown while Unsicher
    std::vector<std::int64_t> Gezeigt;     // starts of the last frames shown
    std::int64_t NaechsterVersuch = 0;     // when Entscheide looks again
    const bool Spannen;                    // a held line becomes one span
    std::optional<TDekodierterRahmen> Spanne;  // the span of a held line not handed on yet

    bool Halte(std::int64_t Start, const TLesung& l);
    void GibSpanne(std::vector<TDekodierterRahmen>& Rahmen);

    void Nimm(const std::vector<TPegelwechsel>& Neue);
    std::optional<std::int64_t> Rueckkehr() const;
    std::optional<std::int64_t> ImRaster() const;
    std::optional<std::int64_t> NaechsterStart(bool& Dauerstart) const;
    enum class TDauer { Rahmen, Verdeckt, Warten };
    TDauer PruefeDauer(const TLesung& l) const;
    void Merke(const TLesung& l);
    void Zeige(const TLesung& l, std::vector<TDekodierterRahmen>& Rahmen);
    bool NurRuhe(const TLesung& l) const;
    std::optional<std::vector<TLesung>> Phase();
    bool Wechsle(std::vector<TDekodierterRahmen>& Rahmen);
    bool Entscheide(std::vector<TDekodierterRahmen>& Rahmen);
    bool Ueberholt(TLesung l, std::vector<TDekodierterRahmen>& Rahmen);
    void ZeigeAbgeschnitten(std::int64_t StartNs, std::vector<TDekodierterRahmen>& Rahmen);
    std::vector<TDekodierterRahmen> Dekodiere();
    void Verwirf();
};

void TDekoder::TZustand::Nimm(const std::vector<TPegelwechsel>& Neue) {
    for (const TPegelwechsel& w : Neue) {
        if (Anfang) {
            A.Wechsel.assign(1, w);
            SucheAb = w.ZeitNs;
            ImTakt = false;
            Letzte.reset();
            Anker.reset();
            FehlerAb.reset();
            Unsicher = false;
            Anfang = false;
        } else if (GehoertNach(A.Wechsel.back(), w)) {
            A.Wechsel.push_back(w);
        }
    }
    if (!A.Wechsel.empty()) {
        A.BekanntBis = std::max(A.BekanntBis, A.Wechsel.back().ZeitNs);
    }
}

// After a frame that failed: the first start on the raster of the last
// frame that passed, from a bit time before 24, 48 or 72 bit times after it
// (a sender's clock may run a little fast), later than the failed one.
std::optional<std::int64_t> TDekoder::TZustand::Rueckkehr() const {
    if (!Anker || Letzte->Traegt()) {
        return std::nullopt;
    }
    for (int k = 1; k <= kRueckkehrRahmen; ++k) {
        const std::int64_t ab = *Anker + (kZeichenBits * k - 1) * A.Bitzeit;
        if (ab > Letzte->Rahmen.StartNs) {
            return A.Startflanke(ab);
        }
    }
    return std::nullopt;
}

// A frame whose check value passed and whose bits came on the raster, on
// the raster of the one before that passed, was sent on time to its end.
// Where its gap was not at rest, a pulse there may have left less rest than
// a start wants elsewhere, or run into the next start bit: its sender's next
// frame is looked for on its raster, 24 bit times on, and taken where it
// passes (a sender held up inside the frame may have shifted it onto a
// raster that passes by chance: its next frame does not).
std::optional<std::int64_t> TDekoder::TZustand::ImRaster() const {
    if (Letzte->Ergebnis != TLesung::Fertig || Letzte->Rahmen.PauseNull || !Letzte->Rahmen.PruefsummeOK ||
        !Letzte->BitsImRaster || !ImRasterGefolgt) {
        return std::nullopt;
    }
    const std::int64_t erwartet = Letzte->Rahmen.StartNs + kZeichenBits * A.Bitzeit;
    const std::int64_t abstand = A.Bitzeit * 3 / 8;
    const std::int64_t von = std::max(erwartet - abstand, Letzte->LetzteNs + 1);
    std::optional<std::int64_t> start = A.FlankeNahe(von, erwartet + abstand);
    const auto naechste = A.Nach(von);
    const bool eins = (naechste - 1)->Pegel && naechste - 1 != A.Wechsel.begin();
    if (!start && eins && (naechste - 1)->ZeitNs >= erwartet - A.Bitzeit && von + A.Bitzeit / 2 <= A.BekanntBis &&
        (naechste == A.Wechsel.end() || naechste->ZeitNs >= von + A.Bitzeit / 2)) {
        start = von;  // the pulse and the start bit are one 1: the frame starts where its raster says
    }
    if (start) {
        const TLesung l = A.Lies(*start);
        if (l.Ergebnis != TLesung::Unvollstaendig && !l.Traegt()) {
            return std::nullopt;
        }
    }
    return start;
}

// The earliest of the starts that may follow the last frame. One found
// early enough is never overtaken by one not known yet: each is the first
// of its kind from some moment on.
std::optional<std::int64_t> TDekoder::TZustand::NaechsterStart(bool& Dauerstart) const {
    std::optional<std::int64_t> beste = A.Folgestart(*Letzte);
    const auto nimm = [&beste](std::optional<std::int64_t> s) {
        if (s && (!beste || *s < *beste)) {
            beste = s;
        }
    };
    nimm(Rueckkehr());
    nimm(ImRaster());
    const std::optional<std::int64_t> dauer = Dauer ? A.Dauerstart(*Letzte) : std::nullopt;
    nimm(dauer);
    Dauerstart = beste && beste == dauer;
    return beste;
}

// A line held at 1 past a frame's time, that falls and then rises on a start
// within what would be read as the next frame, is a sender that let go late
// (held up with its last 1 on the line): that start is the frame it sent,
// and reading the held 1 as a frame would swallow it.
TDekoder::TZustand::TDauer TDekoder::TZustand::PruefeDauer(const TLesung& l) const {
    const std::optional<std::int64_t> kante = A.Startflanke(l.Rahmen.StartNs + 1);
    if (kante && *kante <= l.LetzteNs) {
        return TDauer::Verdeckt;
    }
    // A rise before the frame's last sample is confirmed half a bit later.
    return kante || A.Schluss || A.BekanntBis >= l.LetzteNs + A.Bitzeit / 2 ? TDauer::Rahmen : TDauer::Warten;
}

void TDekoder::TZustand::Merke(const TLesung& l) {
    if (!l.Traegt() && (!Letzte || Letzte->Traegt())) {
        FehlerAb = l.Rahmen.StartNs + 1;  // a run of failed frames begins
    }
    Fehler = l.Traegt() ? 0 : Fehler + 1;
    ImRasterGefolgt = Letzte && Letzte->Traegt() &&
                      std::llabs(l.Rahmen.StartNs - Letzte->Rahmen.StartNs - kZeichenBits * A.Bitzeit) <= A.Bitzeit * 3 / 8;
    Letzte = l;
    Dauer = true;
    if (l.Traegt()) {
        Anker = l.Rahmen.StartNs;
    }
}

// Frames that keep failing in step (two in a row) may be read in a false phase (a text
// joined at another rate, a sender that started anew without a long rest):
// the look back over the record since the failures began may find the true
// one ahead. Its frames read meanwhile follow, the ones already shown not again.
bool TDekoder::TZustand::Wechsle(std::vector<TDekodierterRahmen>& Rahmen) {
    if (Fehler < 2 || !FehlerAb) {
        return false;
    }
    const std::int64_t ab =
        std::max(*FehlerAb, Letzte->Rahmen.StartNs - 2 * kZeichenBits * A.Bitzeit);  // room for one pair
    const std::optional<std::vector<TLesung>> kette = FindePhase(
        A, ab, TPhasenregel::NurPaar, Letzte->Rahmen.StartNs + kVorausRahmen * kZeichenBits * A.Bitzeit);
    if (!kette || kette->back().Rahmen.StartNs <= Letzte->Rahmen.StartNs) {
        return false;
    }
    const std::int64_t gezeigt = Letzte->Rahmen.StartNs;
    // A frame of the old phase that begins before the new phase's first one
    // not shown yet is read first: switching past it would let it vanish
    // without a trace (a collision holds the old phase's frames damaged).
    const auto erster = std::find_if(kette->begin(), kette->end(),
                                     [gezeigt](const TLesung& l) { return l.Rahmen.StartNs > gezeigt; });
    bool dauerstart = false;
    const std::optional<std::int64_t> naechster = NaechsterStart(dauerstart);
    if (naechster && *naechster + A.Bitzeit / 2 < erster->Rahmen.StartNs) {
        return false;
    }
    Unsicher = false;  // the two-frame rule found it
    for (const TLesung& l : *kette) {
        if (l.Rahmen.StartNs == gezeigt) {
            Merke(l);
        } else if (std::find(Gezeigt.begin(), Gezeigt.end(), l.Rahmen.StartNs) == Gezeigt.end()) {
            Zeige(l, Rahmen);  // the phase found may be the one kept all along
        }
    }
    return true;
}

std::optional<std::vector<TLesung>> TDekoder::TZustand::Phase() {
    std::optional<std::vector<TLesung>> kette = FindePhase(A, SucheAb);
    if (kette || (!A.Schluss && A.BekanntBis - SucheAb < kGeduldRahmen * kZeichenBits * A.Bitzeit)) {
        return kette;
    }
    if (const std::optional<std::int64_t> start = A.Startflanke(SucheAb)) {
        const TLesung l = A.Lies(*start);
        if (l.Ergebnis == TLesung::Fertig) {
            Unsicher = true;
            ImZweifel.clear();
            NaechsterVersuch = 0;
            return std::vector<TLesung>{l};
        }
    }
    return std::nullopt;
}

// A phase taken without certainty is made sure only by the rules that find
// one: two frames alike in it prove nothing where a rival phase reads alike
// too (a character repeated). Once they decide, the frames of the phase found
// are shown from the record since the search began: the held characters,
// after the frames shown meanwhile as not in step.
// A frame shown damaged in doubt and read damaged in the phase found is not
// shown twice. The look is made once a frame's time and reaches back a few
// frames: a text that stays in doubt costs no more than one in step.
bool TDekoder::TZustand::Entscheide(std::vector<TDekodierterRahmen>& Rahmen) {
    if (A.BekanntBis < NaechsterVersuch && !A.Schluss) {
        return false;
    }
    NaechsterVersuch = A.BekanntBis + kZeichenBits * A.Bitzeit;
    const std::int64_t ab = std::max(SucheAb, Letzte->Rahmen.StartNs - static_cast<std::int64_t>(kZweifelRahmen) * kZeichenBits * A.Bitzeit);
    const std::optional<std::vector<TLesung>> kette = FindePhase(A, ab);
    if (!kette) {
        return false;
    }
    Unsicher = false;
    for (const TLesung& l : *kette) {
        const bool gezeigt = std::find(ImZweifel.begin(), ImZweifel.end(), l.Rahmen.StartNs) != ImZweifel.end();
        if (gezeigt && !l.Rahmen.Intakt) {
            Merke(l);
        } else {
            Zeige(l, Rahmen);
        }
    }
    ImZweifel.clear();
    return true;
}

// A frame read where the line has held 1 through all its samples joins the
// span, and so does every whole frame's time the line holds after it: a
// line held for a day costs one entry and one look.
bool TDekoder::TZustand::Halte(std::int64_t Start, const TLesung& l) {
    const auto naechste = A.Nach(Start);
    const std::int64_t bis = naechste == A.Wechsel.end() ? A.BekanntBis + 1 : naechste->ZeitNs;
    if (!Spannen || bis <= l.LetzteNs || !(naechste - 1)->Pegel) {
        return false;
    }
    const std::int64_t periode = kZeichenBits * A.Bitzeit;
    const std::int64_t weitere = (bis - 1 - l.LetzteNs) / periode;
    const TLesung letzte = weitere > 0 ? A.Lies(Start + weitere * periode) : l;
    if (!Spanne) {
        Spanne = TDekodierterRahmen{};
        Spanne->StartNs = Start;
        Spanne->Felder = {15, 15, 255, 15};
        Spanne->Grund = kGrundDauer1;
        Spanne->Dauer1 = true;
    }
    Spanne->EndeNs = letzte.Rahmen.EndeNs;
    Merke(letzte);
    return true;
}

void TDekoder::TZustand::GibSpanne(std::vector<TDekodierterRahmen>& Rahmen) {
    if (Spanne) {
        Rahmen.push_back(*Spanne);
        Spanne.reset();
    }
}

void TDekoder::TZustand::Zeige(const TLesung& l, std::vector<TDekodierterRahmen>& Rahmen) {
    GibSpanne(Rahmen);
    if (Unsicher) {
        Vermerke(ImZweifel, l.Rahmen.StartNs);
    }
    Vermerke(Gezeigt, l.Rahmen.StartNs);
    const bool nurRuhe = NurRuhe(l);
    Merke(l);
    Rahmen.push_back(l.Rahmen);
    if (Unsicher && Rahmen.back().Intakt) {
        Rahmen.back().Intakt = false;
        Rahmen.back().Grund = kGrundPhase;
    }
    if (nurRuhe && Rahmen.back().Intakt) {
        Rahmen.back().Intakt = false;
        Rahmen.back().Grund = kGrundNurRuhe;
    }
}

// A frame of 0s from the bit after its start on is one 1 and rest: any 1
// followed by a frame's time of rest reads so (the last bit of another
// sender's frame, read out of step). It is a frame only where a frame may
// start for certain: after a long rest, or on the raster of one that passed.
bool TDekoder::TZustand::NurRuhe(const TLesung& l) const {
    const TRahmen& f = l.Rahmen.Felder;
    if ((f.ZAdr | f.QAdr | f.Zeichen | f.Pruefsumme) != 0) {
        return false;
    }
    const std::int64_t start = l.Rahmen.StartNs;
    const bool imRaster = Letzte && Letzte->Traegt() &&
                          std::llabs(start - Letzte->Rahmen.StartNs - kZeichenBits * A.Bitzeit) <= A.Bitzeit * 3 / 8;
    return !imRaster && !A.NachLangerRuhe(start) && !A.ErsteNachRuhe(start);
}

// Shows a frame read in step. One that failed may have been broken off by
// a sender that gave way: then the frame that overtook it follows, and the
// phase goes on from it. False while that frame is not known to its end.
bool TDekoder::TZustand::Ueberholt(TLesung l, std::vector<TDekodierterRahmen>& Rahmen) {
    if (l.Rahmen.Intakt) {
        Zeige(l, Rahmen);
        return true;
    }
    const TUeberholung u = FindeUeberholung(A, l);
    if (u.Ergebnis == TUeberholung::Warten) {
        return false;
    }
    if (u.Ergebnis == TUeberholung::Gefunden && !l.Traegt()) {
        l.Rahmen.Grund = kGrundAbgebrochen;
    }
    Zeige(l, Rahmen);
    if (u.Ergebnis == TUeberholung::Gefunden) {
        Zeige(u.Rahmen, Rahmen);
    }
    return true;
}

// A start confirmed before the end whose frame the end cut off: what was
// read of it is shown, marked as cut, not as damaged.
void TDekoder::TZustand::ZeigeAbgeschnitten(std::int64_t StartNs, std::vector<TDekodierterRahmen>& Rahmen) {
    const auto naechste = A.Nach(StartNs);
    if (StartNs + A.Bitzeit / 2 > A.BekanntBis || !(naechste - 1)->Pegel) {
        return;  // no start known
    }
    TAbtaster abtaster(A.Wechsel.data() + (naechste - A.Wechsel.begin()), A.Wechsel.data() + A.Wechsel.size(),
                       A.Bitzeit, StartNs);
    TRahmenBits bits{};
    for (int k = 1; k <= kRahmenBits; ++k) {
        if (abtaster.Abtaste() > A.BekanntBis) {
            break;
        }
        bits[k] = abtaster.Pegel();
    }
    TDekodierterRahmen r;
    r.StartNs = StartNs;
    r.EndeNs = A.BekanntBis;
    r.Felder = LiesRahmen(bits);
    r.Abgeschnitten = true;
    r.Grund = kGrundAbgeschnitten;
    GibSpanne(Rahmen);
    Rahmen.push_back(r);
}

std::vector<TDekodierterRahmen> TDekoder::TZustand::Dekodiere() {
    std::vector<TDekodierterRahmen> rahmen;
    for (;;) {
        if (!ImTakt) {
            const std::optional<std::vector<TLesung>> kette = Phase();
            if (!kette) {
                const std::optional<std::int64_t> start = A.Schluss ? A.Startflanke(SucheAb) : std::nullopt;
                if (start) {
                    ZeigeAbgeschnitten(*start, rahmen);  // its only frame cut
                }
                break;
            }
            // Nothing of the phase is shown while a frame that may overtake one of it is unfinished.
            const bool warten = std::any_of(kette->begin(), kette->end(), [this](const TLesung& l) {
                return !l.Rahmen.Intakt && FindeUeberholung(A, l).Ergebnis == TUeberholung::Warten;
            });
            if (warten) {
                break;
            }
            for (const TLesung& l : *kette) {
                Ueberholt(l, rahmen);
                if (Letzte->Rahmen.StartNs != l.Rahmen.StartNs) {
                    break;  // overtaken: the phase goes on from the other frame
                }
            }
            ImTakt = true;
            continue;
        }
        if (Unsicher && Entscheide(rahmen)) {
            continue;
        }
        if (Wechsle(rahmen)) {
            continue;
        }
        bool dauerstart = false;
        const std::optional<std::int64_t> start = NaechsterStart(dauerstart);
        if (!start) {
            break;
        }
        TLesung l = A.Lies(*start);
        if (l.Ergebnis == TLesung::Unvollstaendig && A.Schluss) {
            ZeigeAbgeschnitten(*start, rahmen);
            break;
        }
        if (l.Ergebnis == TLesung::Unvollstaendig || (l.Ergebnis == TLesung::Fehlstart && !dauerstart)) {
            break;
        }
        const TDauer dauer = dauerstart && l.Ergebnis == TLesung::Fertig ? PruefeDauer(l) : TDauer::Rahmen;
        if (dauer == TDauer::Warten) {
            break;
        }
        if (l.Ergebnis == TLesung::Fehlstart || dauer == TDauer::Verdeckt) {
            Dauer = false;  // the held line fell within half a bit, or hid a start: the next edge decides
            continue;
        }
        if (dauerstart && Halte(*start, l)) {
            continue;
        }
        if (dauerstart && l.Rahmen.Intakt) {
            l.Rahmen.Intakt = false;
            l.Rahmen.Grund = kGrundOhneRuhe;
        }
        if (!Ueberholt(l, rahmen)) {
            break;
        }
    }
    if (A.Schluss) {
        GibSpanne(rahmen);
    }
    Verwirf();
    return rahmen;
}

// In step only the last frame and the phase that may take the line back
// are needed; out of step the record is kept for the look back, up to a limit.
void TDekoder::TZustand::Verwirf() {
    if (A.Wechsel.size() < 4096) {
        return;
    }
    if (ImTakt && Letzte) {
        std::int64_t behalte = Letzte->Rahmen.StartNs;
        if (Anker && *Anker >= behalte - kRueckkehrRahmen * kZeichenBits * A.Bitzeit) {
            behalte = std::min(behalte, *Anker);
        }
        const auto weg = A.Nach(behalte - A.Bitzeit) - A.Wechsel.begin();
        if (static_cast<std::size_t>(weg) > A.Wechsel.size() / 2) {
            A.VergissVor(behalte - A.Bitzeit);
        }
    } else if (!ImTakt && A.Wechsel.size() > kHoechstensGehalten) {
        A.VergissVor(A.Wechsel[A.Wechsel.size() / 2].ZeitNs);
        SucheAb = A.AnfangNs();
    }
}

TDekoder::TDekoder(std::int64_t BitzeitNs, TDauer1 Dauer1) : Zustand(std::make_unique<TZustand>(BitzeitNs, Dauer1)) {}
TDekoder::~TDekoder() = default;

std::vector<TDekodierterRahmen> TDekoder::Fuettere(const std::vector<TPegelwechsel>& Neue, std::int64_t BekanntBisNs) {
    Zustand->Nimm(Neue);
    Zustand->A.BekanntBis = std::max(Zustand->A.BekanntBis, BekanntBisNs);
    if (Zustand->A.Bitzeit <= 0 || Zustand->A.Wechsel.empty()) {
        return {};
    }
    return Zustand->Dekodiere();
}

std::optional<std::int64_t> TDekoder::NaechsteEntscheidungNs() const {
    const TZustand& z = *Zustand;
    if (!z.ImTakt || !z.Letzte || z.Unsicher) {
        return std::nullopt;
    }
    bool dauerstart = false;
    const std::optional<std::int64_t> start = z.NaechsterStart(dauerstart);
    if (!start) {
        return std::nullopt;
    }
    return *start + (2 * kAbtastungen + 1) * z.A.Bitzeit / 2;
}

std::vector<TDekodierterRahmen> TDekoder::Schluss(std::int64_t EndeNs) {
    Zustand->A.BekanntBis = std::max(Zustand->A.BekanntBis, EndeNs);
    Zustand->A.Schluss = true;
    if (Zustand->A.Bitzeit <= 0 || Zustand->A.Wechsel.empty() || Zustand->Anfang) {
        return {};
    }
    return Zustand->Dekodiere();
}

void TDekoder::Luecke() {
    Zustand->A.Wechsel.clear();
    Zustand->Anfang = true;
}

std::int64_t TDekoder::BitzeitNs() const { return Zustand->A.Bitzeit; }

std::vector<TDekodierterRahmen> DekodiereRahmen(const std::vector<TPegelwechsel>& Wechsel, std::int64_t BitzeitNs,
                                                std::int64_t EndeNs) {
    TDekoder dekoder(BitzeitNs);
    std::vector<TDekodierterRahmen> rahmen = dekoder.Fuettere(Wechsel, EndeNs);
    std::vector<TDekodierterRahmen> rest = dekoder.Schluss(EndeNs);
    rahmen.insert(rahmen.end(), rest.begin(), rest.end());
    return rahmen;
}

std::vector<TDekodierterRahmen> DekodiereRahmen(const std::vector<TPegelwechsel>& Wechsel, std::int64_t BitzeitNs) {
    if (Wechsel.empty()) {
        return {};
    }
    return DekodiereRahmen(Wechsel, BitzeitNs, Wechsel.back().ZeitNs + kNachlaufBits * BitzeitNs);
}

}  // namespace linkwart
