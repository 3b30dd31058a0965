/*
 * Draws decoded frames in one of two levels of detail, chosen by a frame's width on screen. Wide
 * frames go one by one through head box, field boxes and, at larger zoom, sample points; narrow
 * ones are reduced to one state per pixel column and filled as runs. Times become pixels through
 * the TZeitachse, and the rows come from TZeilen. The marked frame is drawn last, so its outline
 * lies over the others. Labels share an unlocked static cache, so only one thread at a time may
 * draw.
 */
#include "RahmenMaler.h"

#include <QHash>
#include <QStaticText>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Feldfarben.h"
#include "RahmenModell.h"
#include "ZeichenText.h"
#include "uAbtastung.h"

namespace linkwart {
namespace {

constexpr double kDetailAbPx = 24;  // a frame at least this wide shows its fields
constexpr double kPunkteAbPx = 6;   // a bit time at least this wide shows the sample points
constexpr double kPunktRadius = 2.2;

struct TBreite {
    double X0;
    double X1;
};

// Relative to the row's left edge and possibly far outside the view; Kasten adds the offset and
// clips.
TBreite Spanne(const TZeitachse& achse, std::int64_t von, std::int64_t bis) {
    return {achse.ZuPixel(static_cast<double>(von)), achse.ZuPixel(static_cast<double>(bis))};
}

// Clips to two pixels beyond either end of the row, which keeps coordinates small at deep zoom and
// cut edges out of sight. In a row 800 wide, a span from -5000 to 300 becomes -2 to 300, so a
// label centred in the box sits in the part still showing. The width is at least 1, even for a
// span outside the row.
QRectF Kasten(const QRect& zeile, TBreite b) {
    const double x0 = std::max(b.X0, -2.0);
    const double x1 = std::min(b.X1, zeile.width() + 2.0);
    return QRectF(zeile.left() + x0, zeile.top(), std::max(x1 - x0, 1.0), zeile.height());
}

// Labels laid out once and kept: the same few hundred texts return in
// every frame of a live view, and shaping them anew is what a redraw would
// spend most of its time on. Plain text, never markup.
const QStaticText& Gesetzt(const QString& text, const QFont& schrift) {
    static QHash<QString, QStaticText> gesetzt;
    static QString schriftKey;
    constexpr int kHoechstens = 4096;
    // The layouts belong to one font, so another font empties the cache, and so does growing past
    // the limit, which bounds memory when texts keep changing. A later call may clear or rehash
    // the table, so the returned reference holds only until the next call.
    if (schrift.key() != schriftKey || gesetzt.size() > kHoechstens) {
        gesetzt.clear();
        schriftKey = schrift.key();
    }
    auto it = gesetzt.find(text);
    if (it == gesetzt.end()) {
        QStaticText neu(text);
        // Left at its default, QStaticText would guess from the content whether a text is markup.
        neu.setTextFormat(Qt::PlainText);
        neu.prepare(QTransform(), schrift);
        it = gesetzt.insert(text, neu);
    }
    return *it;
}

// The first of the texts that fits into the box, centred; none when none fits.
void Beschrifte(QPainter& p, const QRectF& kasten, std::initializer_list<QString> texte, const QColor& farbe) {
    // Callers pass the longest text first. Each needs 3 px free on either side: one 40 wide needs
    // a box of 46.
    for (const QString& text : texte) {
        const QStaticText& gesetzt = Gesetzt(text, p.font());
        const QSizeF groesse = gesetzt.size();
        if (groesse.width() + 6 <= kasten.width()) {
            p.setPen(farbe);
            // drawStaticText takes the top left corner, not a baseline, so half the size comes off
            // the centre both ways.
            p.drawStaticText(
                QPointF(kasten.center().x() - groesse.width() / 2, kasten.center().y() - groesse.height() / 2),
                gesetzt);
            return;
        }
    }
}

// An empty result tells MaleFelder that the field has no value to show, and the box is labelled
// with the name alone.
QString Feldtext(const TDekodierterRahmen& r, TFeld feld) {
    switch (feld) {
        case TFeld::Ziel:
            return QString::number(r.Felder.ZAdr);
        case TFeld::Quelle:
            return QString::number(r.Felder.QAdr);
        case TFeld::Zeichen:
            return ZeichenUndHex(r.Felder.Zeichen);
        case TFeld::Pruefsumme:
            return QString::number(r.Felder.Pruefsumme);
        default:
            return {};
    }
}

void MaleFelder(QPainter& p, const TDekodierterRahmen& r, const std::vector<TFeldbereich>& bereiche,
                const TZeitachse& achse, const QRect& zeile) {
    for (const TFeldbereich& bereich : bereiche) {
        const QRectF kasten = Kasten(zeile, Spanne(achse, bereich.VonNs, bereich.BisNs));
        const bool schaden = FeldBeschaedigt(r, bereich.Feld);
        p.fillRect(kasten.adjusted(0.5, 0, -0.5, 0), schaden ? kSchadenRot : Feldfarbe(bereich.Feld));
        const QString wert = Feldtext(r, bereich.Feld);
        const QString name = Feldname(bereich.Feld);
        const QColor schrift = schaden ? Qt::white : Qt::black;
        if (wert.isEmpty()) {
            Beschrifte(p, kasten, {name, name.left(1)}, schrift);
        } else {
            Beschrifte(p, kasten, {name + QChar(' ') + wert, wert}, schrift);
        }
    }
}

void MaleKopf(QPainter& p, const TDekodierterRahmen& r, const TZeitachse& achse, const QRect& zeile) {
    const QRectF kasten = Kasten(zeile, Spanne(achse, r.StartNs, r.EndeNs));
    p.fillRect(kasten.adjusted(0.5, 0, -0.5, 0), r.Intakt ? kRahmenFarbe : kSchadenRot);
    const QString zeichen = ZeichenUndHex(r.Felder.Zeichen);
    const QString wege = Adresse(r.Felder.QAdr) + QStringLiteral(" → ") + Adresse(r.Felder.ZAdr);
    const QString lang = zeichen + QStringLiteral("   ") + wege +
                         (r.Intakt ? QString() : QStringLiteral("   ") + QString::fromStdString(r.Grund));
    // The label shrinks with the box: first the reason of the damage goes, then the addresses,
    // then the hex value. For an intact frame the first two texts are the same.
    Beschrifte(p, kasten, {lang, zeichen + QStringLiteral("   ") + wege, zeichen, LesbaresZeichen(r.Felder.Zeichen)},
               r.Intakt ? Qt::black : Qt::white);
}

// Each dot takes its height from the recorded level at the sample time, so it sits on the trace.
// Antialiasing is on for the dots only; left on, it would soften later fills whose edges fall
// between pixels.
void MalePunkte(QPainter& p, const TMonitorDaten& daten, const std::vector<std::int64_t>& abtastungen,
                const TZeitachse& achse, const QRect& spur) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    for (const std::int64_t t : abtastungen) {
        const double y = PegelY(spur, daten.Aufzeichnung().PegelBei(t));
        p.drawEllipse(QPointF(spur.left() + achse.ZuPixel(static_cast<double>(t)), y), kPunktRadius, kPunktRadius);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
}

// What a column holds: 0 no frame, 1 intact frames only, 2 a damaged one.
// Binary searches per column, so an hour costs what a minute does.
std::vector<std::uint8_t> Rahmenspalten(const TMonitorDaten& daten, const TZeitachse& achse, int breite) {
    std::vector<std::uint8_t> spalten(static_cast<std::size_t>(std::max(breite, 0)), 0);
    for (int x = 0; x < breite; ++x) {
        // Both edges are rounded down alike, so a column ends exactly where the next one starts
        // and no time between them is skipped.
        const auto von = static_cast<std::int64_t>(std::floor(achse.ZuZeit(x)));
        const auto bis = static_cast<std::int64_t>(std::floor(achse.ZuZeit(x + 1)));
        const auto [erster, ende] = daten.RahmenIm(von, bis);
        if (erster < ende) {
            spalten[static_cast<std::size_t>(x)] = daten.BeschaedigtIm(von, bis) ? 2 : 1;
        }
    }
    return spalten;
}

// Neighbouring columns of the same state become one rectangle, which saves fills. With states 0 1
// 1 1 2, one fill covers columns 1 to 3 and another column 4, while column 0 stays as it was.
// Fields cannot be told apart at this width, so for intact frames their row takes the colour of
// the character field.
void MaleVerdichtet(QPainter& p, const TMonitorDaten& daten, const TZeitachse& achse, const TZeilen& zeilen) {
    const int breite = zeilen.Rahmen.width();
    const std::vector<std::uint8_t> spalten = Rahmenspalten(daten, achse, breite);
    for (int x = 0; x < breite;) {
        const std::uint8_t art = spalten[static_cast<std::size_t>(x)];
        int bis = x + 1;
        while (bis < breite && spalten[static_cast<std::size_t>(bis)] == art) {
            ++bis;
        }
        if (art != 0) {
            const bool schaden = art == 2;
            p.fillRect(QRect(zeilen.Rahmen.left() + x, zeilen.Rahmen.top(), bis - x, zeilen.Rahmen.height()),
                       schaden ? kSchadenRot : kRahmenFarbe);
            p.fillRect(QRect(zeilen.Felder.left() + x, zeilen.Felder.top(), bis - x, zeilen.Felder.height()),
                       schaden ? kSchadenRot : Feldfarbe(TFeld::Zeichen));
        }
        x = bis;
    }
}

// A frame picked in the table: outlined, its trace tinted, its fields' colours left as they are.
void MaleMarkierung(QPainter& p, const TDekodierterRahmen& r, const TZeitachse& achse, const TZeilen& zeilen) {
    const QRect hoehe(zeilen.Rahmen.topLeft(), zeilen.Spur.bottomRight());
    // Where the view cuts the frame off, Kasten already ends 2 px outside and the widening adds 2
    // more, so the outline stays open on that side.
    const QRectF kasten = Kasten(hoehe, Spanne(achse, r.StartNs, r.EndeNs)).adjusted(-2, -2, 2, 2);
    p.fillRect(Kasten(zeilen.Spur, Spanne(achse, r.StartNs, r.EndeNs)), QColor(0x30, 0x70, 0xd0, 40));
    p.setPen(QPen(QColor(0x30, 0x70, 0xd0), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(kasten);
}

}  // namespace

// Only the check value and the pause can be marked. A frame that is not intact although both flags
// are good shows red in its head box, while its fields keep their colours.
bool FeldBeschaedigt(const TDekodierterRahmen& rahmen, TFeld feld) {
    return (feld == TFeld::Pruefsumme && !rahmen.PruefsummeOK) || (feld == TFeld::Pause && !rahmen.PauseNull);
}

void MaleRahmen(QPainter& p, const TMonitorDaten& daten, const TZeitachse& achse, const TZeilen& zeilen,
                std::optional<std::size_t> markiert) {
    // Rounded outward, so that frames touching an edge of the view are included. The result is a
    // range of indices, the second one exclusive.
    const auto sichtbar = daten.RahmenIm(static_cast<std::int64_t>(std::floor(achse.VonNs)),
                                         static_cast<std::int64_t>(std::ceil(achse.BisNs(zeilen.Rahmen.width()))));
    // With a bit time of 1000000 ns and 200000 ns per pixel, a bit is 5 px wide: below
    // kPunkteAbPx, so no sample points are drawn even if the frame is wide enough for its fields.
    const double bitPx = static_cast<double>(daten.BitzeitNs()) / achse.NsProPixel;
    if (bitPx * kZeichenBits < kDetailAbPx) {
        MaleVerdichtet(p, daten, achse, zeilen);
    } else {
        for (std::size_t i = sichtbar.first; i < sichtbar.second; ++i) {
            const TDekodierterRahmen& r = daten.Rahmen()[i];
            const std::vector<std::int64_t> abtastungen = daten.Abtastungen(r);
            MaleKopf(p, r, achse, zeilen.Rahmen);
            MaleFelder(p, r, Feldbereiche(r.StartNs, abtastungen, daten.BitzeitNs()), achse, zeilen.Felder);
            if (bitPx >= kPunkteAbPx) {
                MalePunkte(p, daten, abtastungen, achse, zeilen.Spur);
            }
        }
    }
    // A marked frame may have scrolled out of view; the visible range also serves as the bounds
    // check for the index.
    if (markiert && *markiert >= sichtbar.first && *markiert < sichtbar.second) {
        MaleMarkierung(p, daten.Rahmen()[*markiert], achse, zeilen);
    }
}

}  // namespace linkwart
