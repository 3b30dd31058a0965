// The monitor's window on a real X server with a few frames, one of them
// damaged and picked in the table, as a user sees it: saved as a picture for
// the README. Checks that the window shows something.
//
// Usage: fenster_bild <picture.png>   (under xvfb-run, QT_QPA_PLATFORM=xcb)
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <cstdio>

#include "MonitorFenster.h"
#include "RahmenModell.h"
#include "Wellenform.h"
#include "fenster_hilfe.h"

namespace {

int Fehler(const char* text) {
    std::fprintf(stderr, "fenster_bild: %s\n", text);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        return Fehler("Aufruf: fenster_bild <bild.png>");
    }
    using namespace linkwart;
    using namespace linkwart::test;
    const std::string text = "Hallo Welt";
    const Welle welle = Sende(Zeichenfolge(text, kBit100, {4}), kBit100);
    TMonitorFenster fenster("", 100);
    fenster.Beobachte(std::make_unique<TLinienQuelle>(true, 0), QStringLiteral("Leitung sim:demo"));
    Lege(*fenster.Quelle(), {welle, welle.back().ZeitNs + 30 * kBit100});
    fenster.Abfragen();
    fenster.resize(1100, 720);
    fenster.show();
    if (!QTest::qWaitForWindowExposed(&fenster, 10000)) {
        return Fehler("das Fenster erscheint nicht");
    }
    // As a user would: pick the damaged frame in the table, then step back a little.
    fenster.Tabelle()->selectRow(4);
    fenster.Wellenform()->ZeigeRahmen(4);
    fenster.Wellenform()->Zoome(2.2, fenster.Wellenform()->width() / 2.0);
    QTest::qWait(500);
    const QImage bild = fenster.screen()->grabWindow(fenster.winId()).toImage();
    if (!bild.save(QString::fromLocal8Bit(argv[1]))) {
        return Fehler("Bild nicht gespeichert");
    }
    QSet<QRgb> farben;
    for (int y = 0; y < bild.height(); y += 3) {
        for (int x = 0; x < bild.width(); x += 3) {
            farben.insert(bild.pixel(x, y));
        }
    }
    std::printf("Fenster %dx%d, %lld Farben, Bild: %s\n", bild.width(), bild.height(),
                static_cast<long long>(farben.size()), argv[1]);
    return bild.width() >= 800 && farben.size() >= 8 ? 0 : Fehler("das Fenster ist leer oder zu klein");
}
