/*
 * Places a window's controls by rules measured against a base size. Erfasse stores each control's
 * scaled base rectangle, and Wende shifts or stretches it by how far the window differs from the
 * scaled base. Erfasse scales the geometry it finds, so it has to run while the controls still
 * stand at their 1:1 places.
 */
#include "Anordnung.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace linkwart {
namespace {

constexpr double kUeblicheSchrift = 10.0;  // points
constexpr double kPunkteJePixel = 0.75;    // at 96 pixels per inch

}  // namespace

QRect Lage(const QRect& basis, TRegel regel, int dx, int dy) {
    const TRechteck r = Lage(TRechteck{basis.x(), basis.y(), basis.width(), basis.height()}, regel, dx, dy);
    return {r.X, r.Y, r.Breite, r.Hoehe};
}

double Schriftfaktor(const QFont& desktop) {
    // A font sized in pixels has no positive point size and is converted: 16 pixels give 12
    // points, a factor of 1.2.
    const double punkte = desktop.pointSizeF() > 0 ? desktop.pointSizeF() : desktop.pixelSize() * kPunkteJePixel;
    return std::max(1.0, punkte / kUeblicheSchrift);
}

QRect Skaliert(const QRect& r, double faktor) {
    return {Runde(r.x() * faktor), Runde(r.y() * faktor), Runde(r.width() * faktor), Runde(r.height() * faktor)};
}

TAnordnung::TAnordnung(QSize basis, double faktor)
    : FBasis(Runde(basis.width() * faktor), Runde(basis.height() * faktor)), FFaktor(faktor) {}

void TAnordnung::Erfasse(QWidget* steuerelement, TRegel regel) {
    FEintraege.push_back({steuerelement, Skaliert(steuerelement->geometry(), FFaktor), regel});
}

void TAnordnung::Wende(QSize groesse) const {
    const int dx = groesse.width() - FBasis.width();
    const int dy = groesse.height() - FBasis.height();
    // Each pass starts from the stored base, so rounding does not add up over repeated resizes.
    for (const TEintrag& e : FEintraege) {
        e.Steuerelement->setGeometry(Lage(e.Basis, e.Regel, dx, dy));
    }
}

// As narrow as the chooser allows, as low as the received memo allows.
QSize TAnordnung::Mindestgroesse() const {
    int dx = 0;
    int dy = 0;
    for (const TEintrag& e : FEintraege) {
        const QRect& b = e.Basis;
        const TSpielraum spielraum = Spielraum(TRechteck{b.x(), b.y(), b.width(), b.height()}, e.Regel, FFaktor);
        dx = std::min(dx, spielraum.dx);
        dy = std::min(dy, spielraum.dy);
    }
    return {FBasis.width() + dx, FBasis.height() + dy};
}

}  // namespace linkwart
