#include "uKopflos.h"

#include <algorithm>
#include <chrono>
#include <ostream>

#include "StopSignals.h"
#include "mTAufnahme.h"
#include "mTAufzeichnung.h"
#include "mTBeobachter.h"
#include "uCsv.h"
#include "uRahmen.h"
#include "uVcd.h"
#include "uVcdBaud.h"

namespace linkwart {
namespace {

std::int64_t BitzeitNs(std::int32_t Baud) { return std::int64_t{Bitzeit(Baud).value_or(0)} * 1'000'000; }

void Bilanz(std::ostream& Meldungen, const TAufzeichnung& a, const std::string& Datei) {
    Meldungen << "Aufgenommen: " << a.Anzahl() << " Pegel, " << a.Luecken().size() << " Lücken, "
              << (a.Bytes() + 1023) / 1024 << " KiB im Speicher; gespeichert in „" << Datei << "“.\n";
}

// A line that has not moved for this long at the start is likely the wrong
// one (a mistyped name) or has no station: the user hears of it while there
// is still time to stop.
constexpr auto kStilleWarnung = std::chrono::seconds(3);

// Waits until the time is up (never, for 0 seconds) or a stop signal came;
// warns once if the line stays flat at the start.
void WarteAufEnde(const TAufzeichnung& Aufzeichnung, double Sekunden, const std::string& Leitung,
                  std::ostream& Meldungen) {
    using Uhr = std::chrono::steady_clock;
    const auto anfang = Uhr::now();
    const auto ende = anfang + std::chrono::nanoseconds(static_cast<std::int64_t>(Sekunden * 1e9));
    bool gewarnt = false;
    while (Sekunden <= 0 || Uhr::now() < ende) {
        auto schritt = std::chrono::nanoseconds(std::chrono::seconds(1));
        if (Sekunden > 0) {
            schritt = std::min(schritt, std::chrono::nanoseconds(ende - Uhr::now()));
        }
        if (WaitForStopSignal(std::max(schritt, std::chrono::nanoseconds(0)))) {
            return;
        }
        if (!gewarnt && Uhr::now() - anfang >= kStilleWarnung && Aufzeichnung.Anzahl() <= 1) {
            Meldungen << "Warnung: Auf " << Leitung << " hat sich seit "
                      << std::chrono::duration_cast<std::chrono::seconds>(kStilleWarnung).count()
                      << " s nichts bewegt. Sendet eine Station, und ist der Name richtig geschrieben?\n"
                      << std::flush;
            gewarnt = true;
        }
    }
}

// Records until the time is up or a stop signal came; false when the line failed.
bool Zeichne(TBeobachter& Beobachter, TAufzeichnung& Aufzeichnung, double Sekunden, const std::string& Leitung,
             std::ostream& Meldungen) {
    TAufnahme aufnahme(Beobachter, Aufzeichnung);
    aufnahme.Starte();
    if (Sekunden > 0) {
        Meldungen << "Aufnahme läuft (" << Sekunden << " s, Strg+C beendet sie früher).\n" << std::flush;
    } else {
        Meldungen << "Aufnahme läuft bis Strg+C.\n" << std::flush;
    }
    WarteAufEnde(Aufzeichnung, Sekunden, Leitung, Meldungen);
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
    const bool gut = Zeichne(*beobachter, aufzeichnung, Sekunden, Leitung, Meldungen);
    const std::string gespeichert = SchreibeVcdDatei(Datei, aufzeichnung, TZeiteinheit::Nanosekunde, Leitung, Baud);
    if (!gespeichert.empty()) {
        Meldungen << gespeichert << '\n';
        return 1;
    }
    Bilanz(Meldungen, aufzeichnung, Datei);
    return gut ? 0 : 1;
}

int DekodiereDatei(const std::string& Datei, std::optional<std::int32_t> Baud, std::ostream& Aus,
                   std::ostream& Meldungen) {
    TAufzeichnung aufzeichnung;
    const std::string fehler = LiesVcdDatei(Datei, aufzeichnung);
    if (!fehler.empty()) {
        Meldungen << fehler << '\n';
        return 1;
    }
    if (!Baud) {
        Baud = LiesBaudAusVcdDatei(Datei).value_or(kVorgabeBaud);
    }
    SchreibeCsv(Aus, DekodiereAufzeichnung(aufzeichnung, BitzeitNs(*Baud)), aufzeichnung.AnfangNs());
    Aus.flush();
    return Aus ? 0 : 1;
}

}  // namespace linkwart
