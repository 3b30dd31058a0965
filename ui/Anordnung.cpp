#include "Anordnung.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace linkwart {
namespace {

constexpr double kUeblicheSchrift = 10.0;  // points
constexpr double kPunkteJePixel = 0.75;    // at 96 pixels per inch
constexpr int kMindestMemo = 40;           // pixels at 1:1 the received memo keeps: two lines
constexpr int kMindestWahl = 90;           // pixels at 1:1 the port chooser keeps

int Runde(double wert) { return static_cast<int>(std::lround(wert)); }

int Oben(int dy) { return dy > 0 ? dy / 2 : 0; }

}  // namespace

QRect Lage(const QRect& basis, TRegel regel, int dx, int dy) {
    QRect r = basis;
    const int schmaler = std::min(dx, 0);
    switch (regel.Waagrecht) {
        case TWaagrecht::Fest:
            break;
        case TWaagrecht::Breiter:
            r.setWidth(r.width() + dx);
            break;
        case TWaagrecht::Schmaler:
            r.setWidth(r.width() + schmaler);
            break;
        case TWaagrecht::Links:
            r.translate(schmaler, 0);
            break;
    }
    const int oben = Oben(dy);
    const int unten = dy - oben;
    switch (regel.Senkrecht) {
        case TSenkrecht::Fest:
            break;
        case TSenkrecht::ObenHoeher:
            r.setHeight(r.height() + oben);
            break;
        case TSenkrecht::UntenBereich:
            r.translate(0, oben);
            r.setHeight(r.height() + unten);
            break;
        case TSenkrecht::UntenHoeher:
            r.setHeight(r.height() + unten);
            break;
        case TSenkrecht::Boden:
            r.translate(0, dy);
            break;
    }
    return r;
}

double Schriftfaktor(const QFont& desktop) {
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
    for (const TEintrag& e : FEintraege) {
        e.Steuerelement->setGeometry(Lage(e.Basis, e.Regel, dx, dy));
    }
}

// As narrow as the chooser allows, as low as the received memo allows.
QSize TAnordnung::Mindestgroesse() const {
    int dx = 0;
    int dy = 0;
    for (const TEintrag& e : FEintraege) {
        if (e.Regel.Waagrecht == TWaagrecht::Schmaler) {
            dx = std::min(dx, Runde(kMindestWahl * FFaktor) - e.Basis.width());
        }
        if (e.Regel.Senkrecht == TSenkrecht::UntenHoeher) {
            dy = std::min(dy, Runde(kMindestMemo * FFaktor) - e.Basis.height());
        }
    }
    return {FBasis.width() + dx, FBasis.height() + dy};
}

}  // namespace linkwart
