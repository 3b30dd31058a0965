/*
 * Lays out the rows of the waveform view and paints them in layers, each over the one before:
 * ruler, trace, frames, gaps. The trace is first reduced to one TSpalte per pixel column, so the
 * painting depends on the width of the view and not on the number of changes. From these columns
 * come filled bands where edges crowd and step lines everywhere else. TeileEin must supply the
 * rows before MaleWellenform can draw into them.
 */
#include "WellenMaler.h"

#include <algorithm>
#include <cmath>

#include "Feldfarben.h"
#include "Lineal.h"
#include "RahmenMaler.h"
#include "Spalten.h"

namespace linkwart {
namespace {

constexpr int kLinealHoehe = 34;
constexpr int kZeilenHoehe = 22;
constexpr int kAbstand = 4;
constexpr int kHoechsteSpur = 110;  // a taller trace shows no more, it only parts the levels
constexpr double kTeilungAbstandPx = 90;

// Ticks are chosen and labelled in time since the zero point, but placed in absolute time, hence
// null is taken off first and added back for ZuPixel. With the zero point at 5000 ns, a view
// starting at 7000 asks for ticks from 2000 on.
void MaleLineal(QPainter& p, const TMonitorDaten& daten, const TZeitachse& achse, const QRect& lineal) {
    p.fillRect(lineal, QColor(0xee, 0xee, 0xea));
    const double null = static_cast<double>(daten.NullpunktNs());
    const TTeilung teilung = WaehleTeilung(achse.VonNs - null, achse.NsProPixel, kTeilungAbstandPx);
    const double bis = achse.BisNs(lineal.width()) - null;
    p.setPen(QColor(0x44, 0x44, 0x44));
    const int zeile = p.fontMetrics().height();
    for (double t = teilung.ErsterNs; t <= bis; t += teilung.SchrittNs) {
        const int x = static_cast<int>(std::lround(achse.ZuPixel(t + null)));
        p.drawLine(x, lineal.bottom() - 5, x, lineal.bottom());
        p.drawText(x + 3, lineal.top() + zeile - 3, Zeitbeschriftung(t, teilung.SchrittNs));
        p.drawText(x + 3, lineal.top() + 2 * zeile - 5, Bitbeschriftung(t, teilung.SchrittNs, daten.BitzeitNs()));
    }
    p.drawLine(lineal.bottomLeft(), lineal.bottomRight());
}

// Neighbouring columns with several edges each become one filled band.
std::vector<QRectF> Baender(const std::vector<TSpalte>& spalten, const QRect& spur) {
    const double hoch = PegelY(spur, true);
    const double tief = PegelY(spur, false);
    std::vector<QRectF> baender;
    int ab = -1;
    // Runs one step past the last column, so that a band reaching the right edge is closed as
    // well; the width test comes first and keeps that step from indexing the columns. A band over
    // columns 3 to 5 starts at 3, is closed at 6 and is 3 px wide.
    for (int x = 0; x <= spur.width(); ++x) {
        const bool band = x < spur.width() && spalten[static_cast<std::size_t>(x)].Daten &&
                          spalten[static_cast<std::size_t>(x)].Wechsel >= 2;
        if (band && ab < 0) {
            ab = x;
        } else if (!band && ab >= 0) {
            baender.emplace_back(spur.left() + ab, hoch, x - ab, tief - hoch);
            ab = -1;
        }
    }
    return baender;
}

// Flat stretches and edges join into step traces, broken where nothing was recorded.
std::vector<QPolygonF> Linien(const std::vector<TSpalte>& spalten, const QRect& spur) {
    const auto y = [&spur](bool pegel) { return PegelY(spur, pegel); };
    std::vector<QPolygonF> linien(1);
    for (int x = 0; x < spur.width(); ++x) {
        const TSpalte& s = spalten[static_cast<std::size_t>(x)];
        QPolygonF& linie = linien.back();
        // A column without data ends the current line by starting an empty one, once only for a
        // run of such columns. The vector may move its elements then, so `linie` must not be used
        // after it. The last line can stay empty, which is why MaleSpur tests for it.
        if (!s.Daten) {
            if (!linie.isEmpty()) {
                linien.emplace_back();
            }
            continue;
        }
        const double px = spur.left() + x + 0.5;
        if (linie.isEmpty()) {
            linie << QPointF(px - 0.5, y(s.PegelVor));
        }
        // An edge is drawn in the middle of its column. In column 7 of a trace starting at 0, the
        // line runs at the old level to 7.5, changes there and goes on at the new level to 8.
        if (s.Wechsel >= 1) {
            linie << QPointF(px, y(s.PegelVor)) << QPointF(px, y(s.PegelNach));
        }
        linie << QPointF(px + 0.5, y(s.PegelNach));
    }
    return linien;
}

// A thin pen: the raster engine draws it straight, where a wider one would
// go through the stroker at many times the cost.
void MaleSpur(QPainter& p, const TMonitorDaten& daten, const TZeitachse& achse, const QRect& spur) {
    // Baender and Linien index one entry for each pixel of the trace's width, so the columns must
    // be made for the same width.
    const std::vector<TSpalte> spalten = Spalten(daten.Aufzeichnung(), achse, spur.width());
    for (const QRectF& band : Baender(spalten, spur)) {
        p.fillRect(band, kSpurFarbe);
    }
    p.setPen(QPen(kSpurFarbe, 1));
    for (const QPolygonF& linie : Linien(spalten, spur)) {
        if (!linie.isEmpty()) {
            p.drawPolyline(linie);
        }
    }
}

void MaleLuecken(QPainter& p, const TMonitorDaten& daten, const TZeitachse& achse, const QRect& bereich) {
    for (const TAufzeichnungsluecke& luecke : daten.Aufzeichnung().Luecken()) {
        const double x0 = std::max(achse.ZuPixel(static_cast<double>(luecke.VonNs)), -1.0);
        const double x1 = std::min(achse.ZuPixel(static_cast<double>(luecke.BisNs)), bereich.width() + 1.0);
        // A gap wholly left of the view still has a negative end here, and one wholly right a
        // start past the width, because each end is clipped on one side only.
        if (x1 < 0 || x0 > bereich.width()) {
            continue;
        }
        // At least 2 px wide, so that a short gap stays visible when zoomed out.
        const QRectF band(bereich.left() + x0, bereich.top(), std::max(x1 - x0, 2.0), bereich.height());
        // Wipes what was painted underneath before hatching, as the pattern brush leaves the space
        // between its strokes untouched.
        p.fillRect(band, kHintergrund);
        p.fillRect(band, QBrush(kLueckenFarbe, Qt::BDiagPattern));
        const QString text = QStringLiteral("Lücke");
        if (band.width() > p.fontMetrics().horizontalAdvance(text) + 8) {
            p.setPen(kLueckenFarbe);
            p.fillRect(QRectF(band.center().x() - 24, band.center().y() - 9, 48, 18), kHintergrund);
            p.drawText(band, Qt::AlignCenter, text);
        }
    }
}

}  // namespace

// Pixel rows count downwards, so the high level is the smaller value. A trace from row 0 to 109
// has its levels at 4.5 and 104.5.
double PegelY(const QRect& spur, bool pegel) { return pegel ? spur.top() + 4.5 : spur.bottom() - 4.5; }

// QRect::bottom() is the last row inside the rectangle, hence the + 1 before each distance. For an
// area starting at 0, the ruler takes rows 0 to 33, the frames start at 38, the fields at 62 and
// the trace at 92. An area 150 high leaves the trace 53 rows; a very low one still gets 20, which
// then reach past its bottom.
TZeilen TeileEin(const QRect& flaeche) {
    TZeilen zeilen;
    zeilen.Lineal = QRect(flaeche.left(), flaeche.top(), flaeche.width(), kLinealHoehe);
    zeilen.Rahmen = QRect(flaeche.left(), zeilen.Lineal.bottom() + 1 + kAbstand, flaeche.width(), kZeilenHoehe);
    zeilen.Felder = QRect(flaeche.left(), zeilen.Rahmen.bottom() + 1 + 2, flaeche.width(), kZeilenHoehe);
    const int spurOben = zeilen.Felder.bottom() + 1 + 2 * kAbstand;
    zeilen.Spur = QRect(flaeche.left(), spurOben, flaeche.width(),
                        std::clamp(flaeche.bottom() - spurOben - kAbstand, 20, kHoechsteSpur));
    return zeilen;
}

void MaleWellenform(QPainter& p, const TMonitorDaten& daten, const TZeitachse& achse, const TZeilen& zeilen,
                    std::optional<std::size_t> markiert) {
    MaleLineal(p, daten, achse, zeilen.Lineal);
    MaleSpur(p, daten, achse, zeilen.Spur);
    // After the trace, so that sample points and the tint of a marked frame lie on top of it.
    MaleRahmen(p, daten, achse, zeilen, markiert);
    const QRect unten(zeilen.Rahmen.topLeft(), zeilen.Spur.bottomRight());
    // Last, so that a gap covers whatever was drawn across it, from the frame row down to the
    // trace; the ruler stays readable.
    MaleLuecken(p, daten, achse, unten);
}

}  // namespace linkwart
