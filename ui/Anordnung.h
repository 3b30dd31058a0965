#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <vector>

#include "Regeln.h"

class QWidget;

namespace linkwart {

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
