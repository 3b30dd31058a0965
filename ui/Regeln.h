#pragma once

namespace linkwart {

// How a control follows the window's size, whatever the toolkit. The
// window's layout is given in pixels at the desktop's usual font; a larger
// desktop font scales all of it. From there, width the window gains goes to
// the areas and memos, and height to the two memos, half each; the other
// controls stay in place. Narrower than that, the port chooser gives up
// width and the address fields move left with the right edge; lower, the
// received-text memo gives up height.
enum class TWaagrecht {
    Fest,      // stays
    Breiter,   // width follows the window's width
    Schmaler,  // width gives way when the window is narrower
    Links,     // moves left when the window is narrower
};
enum class TSenkrecht {
    Fest,          // stays
    ObenHoeher,    // the upper memo's share of the height
    UntenBereich,  // moves down by the upper share, grows by the lower one
    UntenHoeher,   // grows by the lower share
    Boden,         // keeps its distance to the bottom
};
struct TRegel {
    TWaagrecht Waagrecht;
    TSenkrecht Senkrecht;
};

struct TRechteck {
    int X, Y, Breite, Hoehe;
};

// Where a control whose place at the scaled base size is `basis` goes when
// the window is `dx` wider and `dy` higher than that (either may be negative).
TRechteck Lage(const TRechteck& basis, TRegel regel, int dx, int dy);

// How much narrower (`dx`) and lower (`dy`, both 0 or less) than its base
// size a window may get before a control with `regel` at `basis` stops being
// whole, at layout scale `faktor`.
struct TSpielraum {
    int dx = 0;
    int dy = 0;
};
TSpielraum Spielraum(const TRechteck& basis, TRegel regel, double faktor);

// A scaled length in whole pixels, to the nearest.
int Runde(double wert);

}  // namespace linkwart
