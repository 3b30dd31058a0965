#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace linkwart {

// How a control follows the window's size. The window's layout is given in
// pixels at the desktop's usual font; a larger desktop font scales all of
// it. From there, width the window gains goes to the areas and memos, and
// height to the two memos, half each; the other controls stay in place.
// Narrower than that, the port chooser gives up width and the address
// fields move left with the right edge; lower, the received-text memo gives
// up height.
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

// Where a control whose place at the scaled base size is `basis` goes when
// the window is `dx` wider and `dy` higher than that (either may be negative).
QRect Lage(const QRect& basis, TRegel regel, int dx, int dy);

// How much the layout grows with the desktop's font: 1 up to 10 pt, the
// size of the usual desktop fonts, and in proportion above.
double Schriftfaktor(const QFont& desktop);

// `r` scaled by `faktor`, rounded to whole pixels.
QRect Skaliert(const QRect& r, double faktor);

// The controls of one window with their places at base size and rules.
class TAnordnung {
public:
    // `basis` is the window's client size at 1:1; it is scaled by `faktor`.
    TAnordnung(QSize basis, double faktor);

    // Takes the control's current place (at 1:1) as its base place.
    void Erfasse(QWidget* steuerelement, TRegel regel);

    // Places every control for a window of client size `groesse`.
    void Wende(QSize groesse) const;

    QSize Basisgroesse() const { return FBasis; }
    // The smallest client size at which every control is whole.
    QSize Mindestgroesse() const;
    double Faktor() const { return FFaktor; }

private:
    struct TEintrag {
        QWidget* Steuerelement;
        QRect Basis;
        TRegel Regel;
    };
    std::vector<TEintrag> FEintraege;
    QSize FBasis;
    double FFaktor;
};

}  // namespace linkwart
