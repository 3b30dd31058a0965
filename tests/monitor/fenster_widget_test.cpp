// The monitor's window and waveform on Qt's offscreen platform: what they
// show is checked in the pixels they draw and the cells they hold.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include "Feldfarben.h"
#include "MonitorFenster.h"
#include "RahmenMaler.h"
#include "RahmenModell.h"
#include "WellenMaler.h"
#include "Wellenform.h"
#include "fenster_hilfe.h"
#include "uAbtastung.h"

namespace linkwart::test {
namespace {

// The whole of `daten`'s frames from first to last across `breite` columns.
TZeitachse AlleRahmen(const TMonitorDaten& daten, int breite) {
    // Reads front() and back(), so at least one decoded frame must exist. Passend leaves a small
    // margin on both sides, which keeps the first and last frame wholly inside the picture.
    return Passend(daten.Rahmen().front().StartNs, daten.Rahmen().back().EndeNs, breite);
}

// The part of a row between two moments, in pixels, drawn in by two columns at each side and one
// line at top and bottom. Borders, neighbouring colours and the cut to whole pixels therefore stay
// out of the count. A span of 40 columns leaves 36 to look at; one of four columns or fewer leaves
// nothing.
QRect Spanne(const TZeitachse& achse, const QRect& zeile, std::int64_t von, std::int64_t bis) {
    const int x0 = static_cast<int>(achse.ZuPixel(static_cast<double>(von))) + 2;
    const int x1 = static_cast<int>(achse.ZuPixel(static_cast<double>(bis))) - 2;
    return QRect(x0, zeile.top() + 1, x1 - x0, zeile.height() - 2);
}

TEST(FensterWellenform, FieldsInTheirColoursDamagedFrameRed) {
    auto daten = DatenAus(Sende(Zeichenfolge("AbC", kBit100, {1}), kBit100), kBit100);
    ASSERT_EQ(daten->Rahmen().size(), 3u);
    TWellenform welle(*daten);
    welle.resize(1000, 260);
    // Following has to be off first: the view would otherwise belong to the newest data instead of
    // the axis set next.
    welle.SetzeFolgen(false);
    welle.SetzeAchse(AlleRahmen(*daten, welle.width()));
    const QImage bild = welle.grab().toImage();
    const TZeilen zeilen = TeileEin(welle.rect());
    for (std::size_t i = 0; i < 3; ++i) {
        const TDekodierterRahmen& r = daten->Rahmen()[i];
        const QRect kopf = Spanne(welle.Achse(), zeilen.Rahmen, r.StartNs, r.EndeNs);
        const int flaeche = kopf.width() * kopf.height();
        // The equality checks both directions: frame 1 must have more than half of its head in
        // red, and frames 0 and 2 must not.
        EXPECT_EQ(Zaehle(bild, kopf, kSchadenRot) > flaeche / 2, i == 1) << "frame " << i;
        // The field borders come from the sample moments of this very frame, so the coloured areas
        // are compared with what the decoder looked at and not with a fixed raster.
        const std::vector<TFeldbereich> bereiche = Feldbereiche(r.StartNs, daten->Abtastungen(r), kBit100);
        ASSERT_EQ(bereiche.size(), 6u);
        for (const TFeldbereich& b : bereiche) {
            const QRect feld = Spanne(welle.Achse(), zeilen.Felder, b.VonNs, b.BisNs);
            // Red replaces the field's own colour only where the damage lies; the other fields of
            // the damaged frame keep theirs. A third of the area is enough, which leaves room for
            // anything else drawn on top.
            const QColor farbe = FeldBeschaedigt(r, b.Feld) ? kSchadenRot : Feldfarbe(b.Feld);
            EXPECT_GT(Zaehle(bild, feld, farbe), feld.width() * feld.height() / 3)
                << "frame " << i << " field " << Feldname(b.Feld).toStdString();
        }
    }
    EXPECT_EQ(Zaehle(bild, zeilen.Felder, kSchadenRot) > 0, true);
    // The trace: high in the middle of every start bit; a sample point where the receiver looked.
    for (const TDekodierterRahmen& r : daten->Rahmen()) {
        // A bit time is 10 ms at rate 100, so this column lies 2.5 ms after the frame's start.
        // Only the top ten lines of the trace are searched, where the high level is drawn.
        const int x = static_cast<int>(welle.Achse().ZuPixel(r.StartNs + kBit100 / 4.0));
        EXPECT_GT(Zaehle(bild, QRect(x, zeilen.Spur.top(), 1, 10), kSpurFarbe), 0);
        const int punkt = static_cast<int>(welle.Achse().ZuPixel(static_cast<double>(daten->Abtastungen(r).at(0))));
        // Three by three pixels around the computed column, so that a point rounded to the next
        // column is still found.
        EXPECT_GT(Zaehle(bild, QRect(punkt - 1, zeilen.Spur.top() + 3, 3, 3), QColor(0x20, 0x20, 0x20)), 0);
    }
}

// Sends one wheel turn at column `x`, halfway down the widget. 120 is one notch in Qt's count, and
// the pixel delta stays empty, as with an ordinary mouse. sendEvent delivers at once, so the axis
// can be read right after the call.
void Rad(QWidget& w, double x, QPoint rasten, Qt::KeyboardModifiers tasten) {
    const QPointF ort(x, w.height() / 2.0);
    QWheelEvent rad(ort, w.mapToGlobal(ort), QPoint(), rasten, Qt::NoButton, tasten, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &rad);
}

TEST(FensterWellenform, WheelZoomsAroundThePointerShiftWheelPans) {
    auto daten = DatenAus(Sende(Zeichenfolge("Zoom", kBit100), kBit100), kBit100);
    TWellenform welle(*daten);
    welle.resize(800, 240);
    welle.SetzeFolgen(false);
    welle.SetzeAchse(AlleRahmen(*daten, 800));
    for (const Qt::KeyboardModifiers tasten : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers()}) {
        for (const double x : {37.0, 400.0, 777.0}) {
            for (const int rasten : {120, -240}) {
                // Taken anew for each turn, because every step starts from the axis the one before
                // it left behind.
                const TZeitachse vorher = welle.Achse();
                Rad(welle, x, QPoint(0, rasten), tasten);
                EXPECT_NEAR(welle.Achse().ZuZeit(x), vorher.ZuZeit(x), 1.0) << x << " " << rasten;
                // Turning up (120) must leave fewer nanoseconds per pixel, turning down (-240)
                // more. Holding Ctrl and holding nothing both have to zoom.
                EXPECT_EQ(welle.Achse().NsProPixel<vorher.NsProPixel, rasten> 0);
            }
        }
    }
    const TZeitachse vorher = welle.Achse();
    Rad(welle, 100, QPoint(0, -120), Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(welle.Achse().NsProPixel, vorher.NsProPixel);
    // One notch down with Shift moves the view 80 columns towards later times and leaves the scale
    // alone. The pointer's column, 100, plays no part in it.
    EXPECT_NEAR(welle.Achse().VonNs - vorher.VonNs, 80 * vorher.NsProPixel, 1.0);
    QTest::keyClick(&welle, Qt::Key_Plus);
    // Plus halves the time per pixel and Minus doubles it again, so the pair ends exactly on the
    // scale it began with.
    EXPECT_DOUBLE_EQ(welle.Achse().NsProPixel, vorher.NsProPixel / 2);
    QTest::keyClick(&welle, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(welle.Achse().NsProPixel, vorher.NsProPixel);
}

TEST(FensterWellenform, DragPansAndLeavesTheNewestData) {
    auto daten = DatenAus(Sende(Zeichenfolge("Zug", kBit100), kBit100), kBit100);
    TWellenform welle(*daten);
    welle.resize(800, 240);
    // A new waveform follows by default; this call is what moves its axis to the data, with the
    // recording's end at the right edge.
    welle.DatenGeaendert();
    ASSERT_TRUE(welle.Folgt());
    EXPECT_DOUBLE_EQ(welle.Achse().BisNs(800), static_cast<double>(daten->Aufzeichnung().EndeNs()));
    const TZeitachse vorher = welle.Achse();
    QTest::mousePress(&welle, Qt::LeftButton, {}, QPoint(500, 150));
    QTest::mouseMove(&welle, QPoint(600, 150));
    QTest::mouseRelease(&welle, Qt::LeftButton, {}, QPoint(600, 150));
    EXPECT_FALSE(welle.Folgt());
    // Dragging 100 columns to the right brings earlier time into view: the left edge moves back by
    // 100 columns' worth of nanoseconds, and the scale stays. The drag also has to end the
    // following, or new data would pull the view away again.
    EXPECT_NEAR(welle.Achse().VonNs, vorher.VonNs - 100 * vorher.NsProPixel, 1.0);
}

TEST(FensterWellenform, TwoMarkersMeasureABitTime) {
    auto daten = DatenAus(Sende(Zeichenfolge("M", kBit100), kBit100), kBit100);
    TWellenform welle(*daten);
    welle.resize(800, 240);
    welle.SetzeFolgen(false);
    welle.SetzeAchse(TZeitachse{0, 250'000});  // 40 columns per bit time
    QTest::mouseDClick(&welle, Qt::LeftButton, {}, QPoint(100, 150));
    // One marker alone has no distance, so the optional is empty. It must be checked before it is
    // read.
    EXPECT_FALSE(welle.Marken().AbstandNs());
    QTest::mouseDClick(&welle, Qt::LeftButton, {}, QPoint(140, 150));
    ASSERT_TRUE(welle.Marken().AbstandNs());
    // 40 columns at 250'000 ns each are 10'000'000 ns, one bit time at rate 100.
    EXPECT_NEAR(*welle.Marken().AbstandNs(), 1e7, 1.0);
    EXPECT_EQ(Abstandstext(*welle.Marken().AbstandNs(), kBit100), QStringLiteral("Δ 10,000 ms = 1,000 Bit"));
    const QImage bild = welle.grab().toImage();
    EXPECT_GT(Zaehle(bild, QRect(100, 0, 1, bild.height()), kMarkenFarbe), 20);
    EXPECT_GT(Zaehle(bild, TeileEin(welle.rect()).Lineal, kMarkenFarbe), 20);  // the distance, written in the ruler
    QTest::mouseDClick(&welle, Qt::LeftButton, {}, QPoint(60, 150));           // replaces the older one
    // The markers stood at 100 and 140. The third takes the place of the one at 100, so 140 and 60
    // remain: 80 columns, 20 ms. Had the newer one gone, the distance would be 40 columns. It is
    // positive although the later click lies further left.
    EXPECT_NEAR(*welle.Marken().AbstandNs(), 2e7, 1.0);
    // The text function itself keeps a sign it is given, in both units.
    EXPECT_EQ(Abstandstext(-2e7, kBit100), QStringLiteral("Δ -20,000 ms = -2,000 Bit"));
    QTest::keyClick(&welle, Qt::Key_Escape);
    EXPECT_FALSE(welle.Marken().Marke(0));
    EXPECT_FALSE(welle.Marken().AbstandNs());
}

// A live line whose recording gets three pieces; the window polls it after
// each, as its timer would.
std::unique_ptr<TMonitorFenster> FensterMit(const std::string& text, std::vector<std::size_t> beschaedigt) {
    // A third of the entries plus one per piece makes three pieces without a small fourth: 10
    // entries go as 4, 4 and 2, where a plain third would give 3, 3, 3 and 1.
    const Welle welle = Sende(Zeichenfolge(text, kBit100, beschaedigt), kBit100);
    // Frames follow each other every 24 bit times, so 30 of them after the last change are enough
    // to complete the last frame.
    const std::int64_t ende = welle.back().ZeitNs + 30 * kBit100;
    auto fenster = std::make_unique<TMonitorFenster>("", 100);
    // The window takes over the source, so the pieces are later laid into it through Quelle().
    fenster->Beobachte(std::make_unique<TLinienQuelle>(true, 0), QStringLiteral("Leitung sim:probe"));
    fenster->show();
    for (const TStueckWelle& stueck : InStuecken(welle, welle.size() / 3 + 1, ende)) {
        Lege(*fenster->Quelle(), stueck);
        fenster->Abfragen();
    }
    return fenster;
}

TEST(FensterMonitor, FramesFromTheLineReachTheTableAndARowShowsItsFrame) {
    auto fenster = FensterMit("Hallo", {2});
    EXPECT_EQ(fenster->windowTitle(), QStringLiteral("Linkwart 3 – Leitungsmonitor"));
    TRahmenModell& modell = *fenster->Modell();
    ASSERT_EQ(modell.rowCount(), 5);
    for (int i = 0; i < 5; ++i) {
        // The cell reads like "H 0x48"; only its first character is compared.
        EXPECT_EQ(modell.data(modell.index(i, TRahmenModell::Zeichen)).toString().at(0), QChar("Hallo"[i]));
    }
    EXPECT_EQ(modell.data(modell.index(2, TRahmenModell::Zustand)).toString(),
              QStringLiteral("beschädigt: Prüfsumme falsch"));
    EXPECT_TRUE(fenster->Wellenform()->Folgt());
    EXPECT_TRUE(fenster->Statuszeile()->text().contains(QStringLiteral("Leitung sim:probe")));
    EXPECT_TRUE(fenster->Statuszeile()->text().contains(QStringLiteral("5 Rahmen")));

    QTableView& tabelle = *fenster->Tabelle();
    // visualRect counts in the viewport's coordinates, and the viewport is also where a table view
    // takes its clicks. Both must go together, or the click lands in another row.
    const QRect zeile = tabelle.visualRect(modell.index(3, 0));
    QTest::mouseClick(tabelle.viewport(), Qt::LeftButton, {}, zeile.center());
    const TDekodierterRahmen& r = fenster->Daten().Rahmen()[3];
    const TWellenform& welle = *fenster->Wellenform();
    EXPECT_FALSE(welle.Folgt());
    EXPECT_GT(welle.Achse().ZuPixel(static_cast<double>(r.StartNs)), 0);
    EXPECT_LT(welle.Achse().ZuPixel(static_cast<double>(r.EndeNs)), welle.width());
    // The chosen frame has to sit in the middle of the waveform, not merely somewhere in view.
    EXPECT_EQ(welle.RahmenBei(welle.width() / 2), std::optional<std::size_t>(3));
    // The button names what a press will do: "Live" while the view stands still, "Pause" while it
    // follows.
    EXPECT_EQ(fenster->PauseKnopf()->text(), QStringLiteral("Live"));
    QTest::mouseClick(fenster->PauseKnopf(), Qt::LeftButton);
    EXPECT_TRUE(welle.Folgt());
    EXPECT_EQ(fenster->PauseKnopf()->text(), QStringLiteral("Pause"));
}

// Finds a message that is on screen now, or nullptr. Boxes that are closed but still exist are
// passed over by the visibility check. It can only work because the window shows its message
// without waiting for the answer; otherwise the key press before it would not return.
QMessageBox* OffeneMeldung() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

TEST(FensterMonitor, RateFromTheListDecodesAgainATypedWrongOneIsRefused) {
    auto fenster = FensterMit("Rate", {});
    // Fetches the frames anew at each call, so the count is that of the latest decode.
    const auto intakte = [&] {
        const auto& r = fenster->Daten().Rahmen();
        return std::count_if(r.begin(), r.end(), [](const TDekodierterRahmen& x) { return x.Intakt; });
    };
    ASSERT_EQ(intakte(), 4);
    QComboBox& baud = *fenster->BaudFeld();
    baud.setCurrentIndex(baud.findText(QStringLiteral("1000")));
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it itself.
    emit baud.activated(baud.currentIndex());
    EXPECT_EQ(intakte(), 0);
    EXPECT_EQ(fenster->Daten().BitzeitNs(), kBit1000);

    struct Fall {
        const char* Eingabe;
        const char* Meldung;
    };
    // Two ways to fail: text that is no number, and a number just past the upper limit of 1999.
    // After either one the field must show the last usable rate again, and the data must keep its
    // bit time.
    for (const Fall f : {Fall{"12x", "'12x' ist kein gültiger Integerwert."},
                         Fall{"2000", "Die Baudrate 2000 ist nicht verwendbar. Erlaubt sind 1 bis 1999 Baud."}}) {
        baud.setCurrentText(QString::fromUtf8(f.Eingabe));
        QTest::keyClick(baud.lineEdit(), Qt::Key_Return);
        QMessageBox* box = OffeneMeldung();
        ASSERT_NE(box, nullptr) << f.Eingabe;
        EXPECT_EQ(box->text(), QString::fromUtf8(f.Meldung));
        // The message repeats what was typed; as plain text it cannot be taken for markup.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        box->close();
        QApplication::processEvents();
        EXPECT_EQ(baud.currentText(), QStringLiteral("1000"));
        EXPECT_EQ(fenster->Daten().BitzeitNs(), kBit1000);
    }
    // Blanks around the number are accepted, and going back to 100 brings all four frames back.
    baud.setCurrentText(QStringLiteral(" 100 "));
    QTest::keyClick(baud.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(intakte(), 4);
}

// What a tooltip says over a frame, over a gap, over the ruler.
TEST(FensterWellenform, TooltipsNameTheDamageAndTheGap) {
    const Welle linie = Sende(Zeichenfolge("<>", kBit100, {0}), kBit100);
    TMonitorDaten daten(kBit100);
    daten.Haenge(linie, linie.back().ZeitNs + 30 * kBit100);
    const std::int64_t ende = daten.Aufzeichnung().EndeNs();
    daten.Luecke();
    // The recording stops at `ende` and goes on 50 bit times later, a gap of 500 ms. The tooltip
    // below is asked for at its middle, 25 bit times in.
    daten.Haenge({{ende + 50 * kBit100, false}}, ende + 80 * kBit100);
    TWellenform welle(daten);
    welle.resize(800, 240);
    welle.SetzeFolgen(false);
    // Fits the whole recording into 800 columns, so that both frames and the gap have a column to
    // point at.
    welle.Einpassen();
    const TZeilen zeilen = TeileEin(welle.rect());
    const auto bei = [&](double ns, int y) {
        return welle.TooltipBei(QPoint(static_cast<int>(welle.Achse().ZuPixel(ns)), y));
    };
    // Five bit times after the start is well inside a frame, which takes up less than 24.
    const QString erster = bei(daten.Rahmen().at(0).StartNs + 5.0 * kBit100, zeilen.Felder.center().y());
    EXPECT_TRUE(erster.startsWith(QStringLiteral("100,000 ms   Zeichen < 0x3C   Ziel 15 (alle)   Quelle 3")))
        << erster.toStdString();
    EXPECT_TRUE(erster.endsWith(QStringLiteral("beschädigt: Prüfsumme falsch")));
    EXPECT_TRUE(bei(daten.Rahmen().at(1).StartNs + 5.0 * kBit100, zeilen.Spur.center().y()).endsWith("intakt"));
    EXPECT_TRUE(bei(ende + 25.0 * kBit100, zeilen.Spur.center().y()).startsWith(QStringLiteral("Lücke: von ")));
    // The same column as the first check, but in the ruler's row: there the tooltip is empty even
    // with a frame below.
    EXPECT_EQ(bei(daten.Rahmen().at(0).StartNs + 5.0 * kBit100, zeilen.Lineal.center().y()), QString());
}

}  // namespace
}  // namespace linkwart::test
