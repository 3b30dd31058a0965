/*
 * Computes where a control goes when the window's size changes, and how far the window may shrink.
 * Lage shifts or stretches a base rectangle by its rule; Spielraum turns the minimum sizes into
 * limits for the port chooser's and the received memo's rules.
 */
#include "Regeln.h"

#include <algorithm>
#include <cmath>

namespace linkwart {
namespace {

constexpr int kMindestMemo = 40;  // pixels at 1:1 the received memo keeps: two lines
constexpr int kMindestWahl = 90;  // pixels at 1:1 the port chooser keeps

int Oben(int dy) { return dy > 0 ? dy / 2 : 0; }

}  // namespace

int Runde(double wert) { return static_cast<int>(std::lround(wert)); }

TRechteck Lage(const TRechteck& basis, TRegel regel, int dx, int dy) {
    TRechteck r = basis;
    const int schmaler = std::min(dx, 0);
    switch (regel.Waagrecht) {
        case TWaagrecht::Fest:
            break;
        case TWaagrecht::Breiter:
            r.Breite += dx;
            break;
        case TWaagrecht::Schmaler:
            r.Breite += schmaler;
            break;
        case TWaagrecht::Links:
            r.X += schmaler;
            break;
    }
    const int oben = Oben(dy);
    // The remainder, so both shares add up to dy: 5 splits into 2 and 3, while -30 leaves the
    // upper share at 0 and takes all 30 from the lower.
    const int unten = dy - oben;
    switch (regel.Senkrecht) {
        case TSenkrecht::Fest:
            break;
        case TSenkrecht::ObenHoeher:
            r.Hoehe += oben;
            break;
        case TSenkrecht::UntenBereich:
            r.Y += oben;
            r.Hoehe += unten;
            break;
        case TSenkrecht::UntenHoeher:
            r.Hoehe += unten;
            break;
        case TSenkrecht::Boden:
            r.Y += dy;
            break;
    }
    return r;
}

TSpielraum Spielraum(const TRechteck& basis, TRegel regel, double faktor) {
    TSpielraum spielraum;
    if (regel.Waagrecht == TWaagrecht::Schmaler) {
        // At faktor 1.5 a chooser 200 wide may lose 65, as 90 scales to 135; one already narrower
        // than that gives 0, not a positive allowance.
        spielraum.dx = std::min(0, Runde(kMindestWahl * faktor) - basis.Breite);
    }
    if (regel.Senkrecht == TSenkrecht::UntenHoeher) {
        spielraum.dy = std::min(0, Runde(kMindestMemo * faktor) - basis.Hoehe);
    }
    return spielraum;
}

}  // namespace linkwart
