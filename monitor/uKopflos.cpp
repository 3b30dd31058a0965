#include "uKopflos.h"

#include <chrono>
#include <ostream>

#include "StopSignals.h"
#include "mTAufnahme.h"
#include "mTAufzeichnung.h"
#include "mTBeobachter.h"
#include "uCsv.h"
#include "uRahmen.h"
#include "uVcd.h"

namespace linkwart {
namespace {

std::int64_t BitzeitNs(std::int32_t Baud) { return std::int64_t{Bitzeit(Baud).value_or(0)} * 1'000'000; }

void Bilanz(std::ostream& Meldungen, const TAufzeichnung& a, const std::string& Datei) {
    Meldungen << "Aufgenommen: " << a.Anzahl() << " Pegel, " << a.Luecken().size() << " Lücken, "
              << (a.Bytes() + 1023) / 1024 << " KiB im Speicher; gespeichert in „" << Datei << "“.\n";
}

// Records until the time is up or a stop signal came; false when the line failed.
bool Zeichne(TBeobachter& Beobachter, TAufzeichnung& Aufzeichnung, double Sekunden, std::ostream& Meldungen) {
    TAufnahme aufnahme(Beobachter, Aufzeichnung);
    aufnahme.Starte();
    Meldungen << "Aufnahme läuft (" << Sekunden << " s, Strg+C beendet sie früher).\n" << std::flush;
    WaitForStopSignal(std::chrono::nanoseconds(static_cast<std::int64_t>(Sekunden * 1e9)));
    aufnahme.BeendeUndWarte();
    const int fehler = aufnahme.Fehler();
    if (fehler != 0) {
        Meldungen << "Die Leitung antwortet nicht mehr (Fehler: " << fehler << ").\n";
    }
    return fehler == 0;
}

}  // namespace

int NimmAuf(const std::string& Datei, double Sekunden, const std::string& Leitung, std::int32_t Baud,
            std::ostream& Meldungen) {
    BlockStopSignals();
    int fehler = 0;
    std::unique_ptr<TBeobachter> beobachter = TBeobachter::Oeffne(Leitung, BitzeitNs(Baud), fehler);
    if (!beobachter) {
        Meldungen << "Fehler: " << fehler << '\n';
        return 1;
    }
    if (const std::string probe = SchreibeVcdDatei(Datei, TAufzeichnung{}); !probe.empty()) {
        Meldungen << probe << '\n';  // before the time is spent, not after
        return 1;
    }
    TAufzeichnung aufzeichnung;
    const bool gut = Zeichne(*beobachter, aufzeichnung, Sekunden, Meldungen);
    const std::string gespeichert = SchreibeVcdDatei(Datei, aufzeichnung, TZeiteinheit::Nanosekunde, Leitung);
    if (!gespeichert.empty()) {
        Meldungen << gespeichert << '\n';
        return 1;
    }
    Bilanz(Meldungen, aufzeichnung, Datei);
    return gut ? 0 : 1;
}

int DekodiereDatei(const std::string& Datei, std::int32_t Baud, std::ostream& Aus, std::ostream& Meldungen) {
    TAufzeichnung aufzeichnung;
    const std::string fehler = LiesVcdDatei(Datei, aufzeichnung);
    if (!fehler.empty()) {
        Meldungen << fehler << '\n';
        return 1;
    }
    SchreibeCsv(Aus, DekodiereAufzeichnung(aufzeichnung, BitzeitNs(Baud)), aufzeichnung.AnfangNs());
    Aus.flush();
    return Aus ? 0 : 1;
}

}  // namespace linkwart
