// How long the waveform takes to redraw with an hour of a busy line at rate
// 1000 in memory, for a few views: the whole hour, a minute, a second, one
// frame with its fields, and the newest data while following. Prints the
// median, the 99th percentile and the slowest of many redraws per view.
//
// Usage: fenster_bench [--quick]   (offscreen; --quick: ten minutes of line)
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "Wellenform.h"
#include "fenster_hilfe.h"

namespace {

using linkwart::TWellenform;
using linkwart::TZeitachse;

struct TAnsicht {
    const char* Name;
    std::function<void(TWellenform&)> Stelle;
};

void Miss(TWellenform& welle, const TAnsicht& ansicht, int runden) {
    ansicht.Stelle(welle);
    QImage bild(welle.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ms;
    for (int i = 0; i < runden; ++i) {
        QElapsedTimer uhr;
        uhr.start();
        welle.render(&bild);
        ms.push_back(static_cast<double>(uhr.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    const auto p = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
    std::printf("%-28s p50 %7.2f ms   p99 %7.2f ms   max %7.2f ms\n", ansicht.Name, p(0.5), p(0.99), ms.back());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const bool schnell = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    QElapsedTimer uhr;
    uhr.start();
    const linkwart::test::TStundenDaten stunde = linkwart::test::StundeBei1000(schnell ? 600 : 3600);
    const linkwart::TMonitorDaten& daten = *stunde.Daten;
    std::printf("%s of line at rate 1000: %zu entries, %zu frames, %.1f MB held; built in %.1f s\n",
                schnell ? "10 minutes" : "an hour", daten.Aufzeichnung().Wechsel().size(), daten.Rahmen().size(),
                static_cast<double>(daten.Bytes()) / 1e6, static_cast<double>(uhr.elapsed()) / 1e3);
    TWellenform welle(daten);
    welle.resize(1600, 300);
    welle.SetzeFolgen(false);
    const double mitte = static_cast<double>(daten.Aufzeichnung().AnfangNs() + daten.Aufzeichnung().EndeNs()) / 2;
    const auto breite = [&](double ns) {
        return [&welle, mitte, ns](TWellenform& w) { w.SetzeAchse(TZeitachse{mitte - ns / 2, ns / welle.width()}); };
    };
    const std::vector<TAnsicht> ansichten = {
        {"whole recording", [](TWellenform& w) { w.Einpassen(); }},
        {"one minute", breite(60e9)},
        {"one second", breite(1e9)},
        {"one frame with its fields", [&](TWellenform& w) { w.ZeigeRahmen(daten.Rahmen().size() / 3); }},
        {"newest data, following", [](TWellenform& w) { w.SetzeFolgen(true); }},
    };
    const int runden = schnell ? 30 : 200;
    std::printf("%d redraws of %dx%d per view:\n", runden, welle.width(), welle.height());
    for (const TAnsicht& ansicht : ansichten) {
        Miss(welle, ansicht, runden);
    }
    return 0;
}
