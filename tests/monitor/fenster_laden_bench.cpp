// How long the window stops answering while it opens a large recording: the
// longest gap between two ticks of a 10 ms timer from the moment the file is
// opened until it is shown whole, the time that takes, and the peak memory.
//
// Usage: fenster_laden_bench --write FILE [CHARACTERS]   (a VCD of a busy line
//          at rate 1000, 1,000,000 characters: about ten million changes)
//        fenster_laden_bench FILE                        (offscreen)
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Anbindung.h"
#include "MonitorFenster.h"
#include "RahmenModell.h"
#include "fenster_hilfe.h"

namespace {

using namespace linkwart;

int Schreibe(const char* pfad, std::size_t zeichen) {
    std::string text;
    for (std::size_t i = 0; i < zeichen; ++i) {
        text += static_cast<char>(i % 256);
    }
    const test::Welle welle = test::Sende(test::Zeichenfolge(text, test::kBit1000), test::kBit1000);
    TAufzeichnung aufnahme;
    aufnahme.Lege(welle, {0, welle.back().ZeitNs + 30 * test::kBit1000, 0});
    const std::string fehler = SichereVcd(pfad, aufnahme, 1000);
    std::printf("%s: %zu changes, %zu frames %s\n", pfad, welle.size(), zeichen, fehler.c_str());
    return fehler.empty() ? 0 : 1;
}

int Oeffne(const char* pfad) {
    TMonitorFenster fenster("", 1000);
    fenster.resize(1200, 800);
    fenster.show();
    QElapsedTimer seitTakt;
    QElapsedTimer gesamt;
    qint64 laengsteLueckeMs = 0;
    QTimer uhr;
    QObject::connect(&uhr, &QTimer::timeout, [&] {
        laengsteLueckeMs = std::max(laengsteLueckeMs, seitTakt.restart());
        if (!fenster.Statuszeile()->text().contains(QStringLiteral("Lade Datei"))) {
            QApplication::quit();
        }
    });
    uhr.start(10);
    seitTakt.start();
    gesamt.start();
    if (!fenster.OeffneVcd(QString::fromLocal8Bit(pfad))) {
        return 1;
    }
    QApplication::exec();
    rusage nutzung{};
    getrusage(RUSAGE_SELF, &nutzung);
    std::printf("%s: %d frames shown in %.2f s; longest gap between ticks %lld ms; peak memory %.0f MB\n", pfad,
                fenster.Modell()->rowCount(), static_cast<double>(gesamt.elapsed()) / 1e3,
                static_cast<long long>(laengsteLueckeMs), static_cast<double>(nutzung.ru_maxrss) / 1024);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--write") == 0) {
        return Schreibe(argv[2], argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 1000000);
    }
    if (argc != 2) {
        std::fprintf(stderr, "Usage: fenster_laden_bench --write FILE [CHARACTERS] | fenster_laden_bench FILE\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    return Oeffne(argv[1]);
}
