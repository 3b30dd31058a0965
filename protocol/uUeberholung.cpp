#include "uUeberholung.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "uAbtastung.h"
#include "uRahmen.h"

namespace linkwart {
namespace {

// How far from a frame's bit boundary an edge still counts as its sender's:
// room for a sender's clock a few per cent off and for a little jitter,
// well short of the quarter bit by which another sender's edges lie apart.
std::int64_t Toleranz(std::int64_t Bitzeit) { return Bitzeit / 5; }

// A frame's bit boundaries from `StartNs` on, each following its sender's
// edge where one lies near: its clock may run a little off. Edges farther
// off are another sender's and move nothing.
std::vector<std::int64_t> Grenzen(const TAufnahme& A, std::int64_t StartNs) {
    const std::int64_t tol = Toleranz(A.Bitzeit);
    std::vector<std::int64_t> grenzen{StartNs};
    for (int k = 1; k <= kZeichenBits; ++k) {
        const std::int64_t erwartet = grenzen.back() + A.Bitzeit;
        const auto w = A.Nach(erwartet - tol - 1);
        grenzen.push_back(w != A.Wechsel.end() && w->ZeitNs <= erwartet + tol ? w->ZeitNs : erwartet);
    }
    return grenzen;
}

std::int64_t Abstand(std::int64_t ZeitNs, const std::vector<std::int64_t>& Grenzen) {
    std::int64_t abstand = std::numeric_limits<std::int64_t>::max();
    for (const std::int64_t g : Grenzen) {
        abstand = std::min(abstand, ZeitNs > g ? ZeitNs - g : g - ZeitNs);
    }
    return abstand;
}

// Every edge from the start on lies on the boundaries of one of the two
// frames, and the broken frame's own edges end within it: its sender
// stopped, the other one went on alone. So the last edge that only the
// broken frame's raster explains comes before one of the other's own:
// where the broken frame's sender has the last word, the "other frame" is
// that sender held up, read at another phase.
bool Allein(const TAufnahme& A, const std::vector<std::int64_t>& Alt, const TLesung& Neu) {
    const std::int64_t tol = Toleranz(A.Bitzeit);
    const std::vector<std::int64_t> neu = Grenzen(A, Neu.Rahmen.StartNs);
    const std::int64_t altEnde = Alt[kRahmenBits + 1] + tol;  // the fall into its gap
    bool zuletztNeu = false;
    for (auto w = A.Nach(Neu.Rahmen.StartNs); w != A.Wechsel.end() && w->ZeitNs <= Neu.LetzteNs; ++w) {
        const bool imNeuenTakt = Abstand(w->ZeitNs, neu) <= tol;
        const bool imAltenTakt = Abstand(w->ZeitNs, Alt) <= tol;
        if (!imNeuenTakt && (!imAltenTakt || w->ZeitNs > altEnde)) {
            return false;
        }
        if (imNeuenTakt != imAltenTakt) {
            zuletztNeu = imNeuenTakt;
        }
    }
    return zuletztNeu;
}

// A fall after which the line rests a gap's time ends a sender's frame. Off
// the broken frame's raster it is that frame's own sender, held up and late
// to let go; its next frame follows on the raster of that fall, and a start
// hidden under the 1s before it would read the rest and that next frame as
// one frame that overtook.
bool InDieLuecke(const TAufnahme& A, std::vector<TPegelwechsel>::const_iterator w) {
    const std::int64_t ruheBis = w + 1 == A.Wechsel.end() ? A.BekanntBis : (w + 1)->ZeitNs;
    return !w->Pegel && ruheBis - w->ZeitNs >= kLueckeBits * A.Bitzeit - A.Bitzeit / 2;
}

// A start hidden under the broken frame's 1s shows only by the edges of
// its frame: each edge off the broken frame's boundaries lies whole bit
// times after it.
std::vector<std::int64_t> Anfaenge(const TAufnahme& A, const TLesung& Gebrochen, const std::vector<std::int64_t>& Alt) {
    const std::int64_t t = A.Bitzeit;
    std::vector<std::int64_t> anfaenge;
    for (auto w = A.Nach(Gebrochen.Rahmen.StartNs); w != A.Wechsel.end() && w->ZeitNs <= Gebrochen.LetzteNs; ++w) {
        if (Abstand(w->ZeitNs, Alt) <= Toleranz(t) || InDieLuecke(A, w)) {
            continue;
        }
        for (int j = 0; j <= kRahmenBits + 1; ++j) {
            const std::int64_t s = w->ZeitNs - j * t;
            if (s > Gebrochen.Rahmen.StartNs && s <= Gebrochen.LetzteNs) {
                anfaenge.push_back(s);
            }
        }
    }
    std::sort(anfaenge.begin(), anfaenge.end());
    anfaenge.erase(std::unique(anfaenge.begin(), anfaenge.end()), anfaenge.end());
    return anfaenge;
}

bool Gleich(const TRahmen& a, const TRahmen& b) {
    return a.ZAdr == b.ZAdr && a.QAdr == b.QAdr && a.Zeichen == b.Zeichen && a.Pruefsumme == b.Pruefsumme;
}

// A frame that passes, is not the broken one read again a little later, and
// is not rest read as a frame of zeros.
bool Traegt(const TLesung& Neu, const TLesung& Gebrochen) {
    const TRahmen& f = Neu.Rahmen.Felder;
    return Neu.Ergebnis == TLesung::Fertig && Neu.Rahmen.PruefsummeOK && Neu.Rahmen.PauseNull &&
           !Gleich(f, Gebrochen.Rahmen.Felder) && (f.ZAdr | f.QAdr | f.Zeichen | f.Pruefsumme) != 0;
}

// How far `ZeitNs` lies from the nearest boundary of the raster that runs
// through `StartNs`, in either direction.
std::int64_t VomTakt(std::int64_t ZeitNs, std::int64_t StartNs, std::int64_t Bitzeit) {
    const std::int64_t rest = ((ZeitNs - StartNs) % Bitzeit + Bitzeit) % Bitzeit;
    return std::min(rest, Bitzeit - rest);
}

// The broken frame's sender goes on inside the frame taken as the other's:
// a start after a gap's rest, closer to the broken frame's raster than to
// the other's, is that sender's next frame. One that gave way sends nothing
// more; the frame read across it is that sender's late edge and its next
// frame, run together.
bool AlterSenderGehtWeiter(const TAufnahme& A, const TLesung& Gebrochen, const TLesung& Neu) {
    for (auto w = A.Nach(Gebrochen.LetzteNs); w != A.Wechsel.end() && w->ZeitNs <= Neu.LetzteNs; ++w) {
        if (w->Pegel && A.KannStarten(w->ZeitNs) &&
            VomTakt(w->ZeitNs, Gebrochen.Rahmen.StartNs, A.Bitzeit) < VomTakt(w->ZeitNs, Neu.Rahmen.StartNs, A.Bitzeit)) {
            return true;
        }
    }
    return false;
}

}  // namespace

TUeberholung FindeUeberholung(const TAufnahme& A, const TLesung& Gebrochen) {
    const std::vector<std::int64_t> alt = Grenzen(A, Gebrochen.Rahmen.StartNs);
    for (const std::int64_t s : Anfaenge(A, Gebrochen, alt)) {
        const TLesung neu = A.Lies(s);
        if (neu.Ergebnis == TLesung::Unvollstaendig) {
            if (A.Schluss) {
                continue;  // cut by the end of the recording: it overtook nothing the file holds
            }
            return {TUeberholung::Warten, {}};
        }
        if (Traegt(neu, Gebrochen) && Allein(A, alt, neu) && !AlterSenderGehtWeiter(A, Gebrochen, neu)) {
            return {TUeberholung::Gefunden, neu};
        }
    }
    return {};
}

}  // namespace linkwart
