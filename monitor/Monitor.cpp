// linkwart-monitor: watches a line, records it and decodes its frames.

#include <QStringList>
#include <iostream>

#include "Befehlszeilentexte.h"
#include "LinkwartVersion.h"
#include "uAufruf.h"
#include "uKopflos.h"

#ifdef LINKWART_MONITOR_FENSTER
#include "MonitorFenster.h"
#else
namespace linkwart {
// Takes the window's place in a build without LINKWART_MONITOR_FENSTER, with the signature main
// calls, so main needs no #ifdef. It returns 1, which keeps it apart from the 2 for a faulty
// command line.
int LaufeMonitorFenster(int&, char**, const std::string&, std::int32_t) {
    std::cerr << "Dieser Bau des Monitors hat kein Fenster; --record und --decode gehen ohne.\n";
    return 1;
}
}  // namespace linkwart
#endif

namespace {

// The program name at index 0 stays in the list, so LiesAufruf gets it as the first entry.
QStringList Argumente(int argc, char** argv) {
    QStringList liste;
    for (int i = 0; i < argc; ++i) {
        liste << QString::fromLocal8Bit(argv[i]);
    }
    return liste;
}

}  // namespace

int main(int argc, char** argv) {
    using linkwart::TAufruf;
    const TAufruf aufruf = linkwart::LiesAufruf(Argumente(argc, argv));
    // Checked before the mode, so a faulty call starts nothing.
    if (!aufruf.Fehler.empty()) {
        std::cerr << linkwart::Befehlszeilenfehler("linkwart-monitor", aufruf.Fehler) << '\n';
        return 2;
    }
    switch (aufruf.Modus) {
        case TAufruf::TModus::Hilfe:
            std::cout << linkwart::Hilfetext();
            return 0;
        case TAufruf::TModus::Version:
            std::cout << "linkwart-monitor " << LINKWART_VERSION << '\n';
            return 0;
        case TAufruf::TModus::Aufnahme:
            return linkwart::NimmAuf(aufruf.Datei, aufruf.Sekunden, aufruf.Leitung, aufruf.Baud, std::cerr);
        case TAufruf::TModus::Dekodieren:
            // Without a given rate the decoder gets nullopt rather than the value in Baud, so it
            // can tell "none given" from a number.
            return linkwart::DekodiereDatei(
                aufruf.Datei, aufruf.BaudGegeben ? std::optional(aufruf.Baud) : std::nullopt, std::cout, std::cerr);
        // The one mode that leaves the switch; the others return their exit code.
        case TAufruf::TModus::Fenster:
            break;
    }
    // 0: no rate given, a recording's own counts.
    return linkwart::LaufeMonitorFenster(argc, argv, aufruf.Leitung, aufruf.BaudGegeben ? aufruf.Baud : 0);
}
