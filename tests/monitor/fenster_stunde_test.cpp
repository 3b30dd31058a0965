// A long recording: an hour of a busy line at rate 1000 with a gap in the
// middle draws bands, frames and the gap, whatever the zoom. How fast it
// draws is measured by fenster_bench, not here.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <cstdio>

#include "Feldfarben.h"
#include "WellenMaler.h"
#include "Wellenform.h"
#include "fenster_hilfe.h"

namespace linkwart::test {
namespace {

TEST(FensterStunde, AnHourAtRate1000DrawsBandsFramesAndTheGap) {
    QElapsedTimer uhr;
    uhr.start();
    const TStundenDaten stunde = StundeBei1000();
    const TMonitorDaten& daten = *stunde.Daten;
    ASSERT_GT(daten.Rahmen().size(), 140000u);
    ASSERT_EQ(daten.Aufzeichnung().Luecken().size(), 1u);
    std::printf("hour built and decoded in %lld ms: %zu entries, %zu frames, %zu bytes\n",
                static_cast<long long>(uhr.elapsed()), daten.Aufzeichnung().Wechsel().size(), daten.Rahmen().size(),
                daten.Bytes());

    TWellenform welle(daten);
    welle.resize(1200, 260);
    welle.SetzeFolgen(false);
    welle.Einpassen();
    uhr.restart();
    const QImage bild = welle.grab().toImage();
    std::printf("whole hour drawn in %lld ms\n", static_cast<long long>(uhr.elapsed()));
    const TZeilen zeilen = TeileEin(welle.rect());
    // Most columns hold many edges: a filled band from low to high.
    const QRect mitteDerSpur(0, zeilen.Spur.center().y(), welle.width(), 1);
    EXPECT_GT(Zaehle(bild, mitteDerSpur, kSpurFarbe), welle.width() * 3 / 4);
    EXPECT_GT(Zaehle(bild, zeilen.Felder, Feldfarbe(TFeld::Zeichen)), 0);
    EXPECT_GT(Zaehle(bild, zeilen.Felder, kSchadenRot), 0);  // the damaged frames, one column each at least
    const TAufzeichnungsluecke& luecke = daten.Aufzeichnung().Luecken()[0];
    const int x0 = static_cast<int>(welle.Achse().ZuPixel(static_cast<double>(luecke.VonNs)));
    const int x1 = static_cast<int>(welle.Achse().ZuPixel(static_cast<double>(luecke.BisNs)));
    EXPECT_GT(Zaehle(bild, QRect(x0, zeilen.Rahmen.top(), x1 - x0 + 1, zeilen.Spur.bottom()), kLueckenFarbe), 20);

    // Zoomed in on the damaged frame nearest the gap: its fields and the red.
    const std::size_t i = stunde.Beschaedigt.back();
    welle.ZeigeRahmen(i);
    const QImage nah = welle.grab().toImage();
    EXPECT_GT(Zaehle(nah, zeilen.Rahmen, kSchadenRot), 100);
    EXPECT_GT(Zaehle(nah, zeilen.Felder, Feldfarbe(TFeld::Quelle)), 100);
}

}  // namespace
}  // namespace linkwart::test
