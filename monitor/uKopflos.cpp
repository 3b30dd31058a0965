#include "uKopflos.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <new>
#include <optional>
#include <ostream>

#include "Meldungen.h"
#include "StopSignals.h"
#include "mTMitschnitt.h"
#include "mTAufzeichnung.h"
#include "mTBeobachter.h"
#include "uCsv.h"
#include "uRahmen.h"
#include "uVcd.h"
#include "uVcdBaud.h"

namespace linkwart {
namespace {

void Bilanz(std::ostream& Meldungen, const TAufzeichnung& a, const std::string& Datei) {
    const std::size_t luecken = a.Luecken().size() + (a.OffeneLueckeAb() ? 1 : 0);
    Meldungen << "Aufgenommen: " << a.Anzahl() << " Pegel, " << luecken << " Lücken, " << (a.Bytes() + 1023) / 1024
              << " KiB im Speicher; gespeichert in „" << Zitat(Datei) << "“.\n";
}

// A line that has not moved for this long at the start is likely the wrong
// one (a mistyped name) or has no station: the user hears of it while there
// is still time to stop.
constexpr std::chrono::seconds kStilleWarnung{3};

void WarnBeiStille(const TAufzeichnung& Aufzeichnung, const std::string& Leitung, std::ostream& Meldungen) {
    if (Aufzeichnung.Anzahl() <= 1) {
        Meldungen << "Warnung: Auf " << Zitat(Leitung) << " hat sich seit " << kStilleWarnung.count()
                  << " s nichts bewegt. Sendet eine Station, und ist der Name richtig geschrieben?\n"
                  << std::flush;
    }
}

// Until the time is up (never, for no time), a stop signal came or the line
// broke (there is no point in waiting for a line that will not answer
// again), taking what the recording thread hands over; warns once if the
// line stays flat at the start.
void WarteAufEnde(const TMitschnitt& Aufnahme, std::optional<std::chrono::nanoseconds> Dauer, TUebergabe& Uebergabe,
                  TAufzeichnung& Aufzeichnung, const std::string& Leitung, std::ostream& Meldungen) {
    constexpr std::chrono::milliseconds kNachsehen{100};
    const auto anfang = std::chrono::steady_clock::now();
    bool gewarnt = false;
    while (Aufnahme.Fehler() == 0) {
        const auto jetzt = std::chrono::steady_clock::now();
        auto schritt = std::chrono::nanoseconds(kNachsehen);
        if (Dauer) {
            const auto rest = anfang + *Dauer - jetzt;
            if (rest.count() <= 0) {
                return;
            }
            schritt = std::min<std::chrono::nanoseconds>(rest, kNachsehen);
        }
        if (WaitForStopSignal(schritt)) {
            return;
        }
        Uebergabe.GibAn(Aufzeichnung);
        if (!gewarnt && std::chrono::steady_clock::now() - anfang >= kStilleWarnung) {
            WarnBeiStille(Aufzeichnung, Leitung, Meldungen);
            gewarnt = true;
        }
    }
}

// Records until the time is up or a stop signal came; false when the line failed.
bool Zeichne(TBeobachter& Beobachter, TAufzeichnung& Aufzeichnung, double Sekunden, const std::string& Leitung,
             std::ostream& Meldungen) {
    TUebergabe uebergabe;
    TMitschnitt aufnahme(Beobachter, uebergabe);
    aufnahme.Starte();
    std::optional<std::chrono::nanoseconds> dauer;
    if (Sekunden > 0) {
        dauer = std::chrono::nanoseconds(static_cast<std::int64_t>(Sekunden * 1e9));
        Meldungen << "Aufnahme läuft (" << Sekunden << " s, Strg+C beendet sie früher).\n" << std::flush;
    } else {
        Meldungen << "Aufnahme läuft bis Strg+C.\n" << std::flush;
    }
    WarteAufEnde(aufnahme, dauer, uebergabe, Aufzeichnung, Leitung, Meldungen);
    aufnahme.BeendeUndWarte();
    uebergabe.GibAn(Aufzeichnung);
    const int fehler = aufnahme.Fehler();
    if (fehler != 0) {
        Meldungen << "Die Leitung antwortet nicht mehr; die Aufnahme endet hier.\n"
                  << Fehlermeldung(fehler, Leitung, TAnlass::Betrieb) << '\n';
    }
    return fehler == 0;
}

}  // namespace

int NimmAuf(const std::string& Datei, double Sekunden, const std::string& Leitung, std::int32_t Baud,
            std::ostream& Meldungen) {
    BlockStopSignals();
    int fehler = 0;
    std::unique_ptr<TBeobachter> beobachter = TBeobachter::Oeffne(Leitung, BitzeitNs(Baud).value_or(0), fehler);
    if (!beobachter) {
        Meldungen << Fehlermeldung(fehler, Leitung) << '\n';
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

// Frames are written as the file is read, and what was decoded is
// forgotten: memory stays bounded however long the recording.
int DekodiereDatei(const std::string& Datei, std::optional<std::int32_t> Baud, std::ostream& Aus,
                   std::ostream& Meldungen) {
    // Never a rate assumed without a word: the user learns which one and why.
    const TRatenwahl rate = WaehleBaud(Datei, Baud, "--baud");
    Meldungen << rate.Warum << '\n' << std::flush;
    if (!rate.Baud) {
        return 1;
    }
    TAufzeichnung aufzeichnung;
    TDekoder dekoder(BitzeitNs(*rate.Baud).value_or(0), TDekoder::TDauer1::AlsSpanne);
    std::size_t weiter = 0;
    std::optional<std::int64_t> nullpunkt;
    bool kopf = false;  // not before the file proved a recording
    const auto schreibeKopf = [&] {
        if (!kopf) {
            Aus << kCsvKopf << '\n';
            kopf = true;
        }
    };
    const auto nimm = [&] {
        schreibeKopf();
        if (!nullpunkt && !aufzeichnung.Leer()) {
            nullpunkt = aufzeichnung.AnfangNs();  // nothing forgotten yet: the first entry ever
        }
        for (const TDekodierterRahmen& r : DekodiereSeit(dekoder, aufzeichnung, weiter)) {
            Aus << CsvZeile(r, nullpunkt.value_or(0)) << '\n';
        }
        aufzeichnung.VergissBis(weiter);
    };
    std::string fehler;
    try {
        fehler = LiesVcdDatei(Datei, aufzeichnung, nimm);
    } catch (const std::bad_alloc&) {
        fehler = "„" + Zitat(Datei) + "“: nicht genug Speicher.";
    }
    if (!fehler.empty()) {
        Aus.flush();
        Meldungen << fehler << '\n';
        return 1;
    }
    schreibeKopf();
    // What the decoder still held for more of the line, a cut frame among it.
    for (const TDekodierterRahmen& r : dekoder.Schluss(aufzeichnung.EndeNs())) {
        Aus << CsvZeile(r, nullpunkt.value_or(0)) << '\n';
    }
    Aus.flush();
    return Aus ? 0 : 1;
}

}  // namespace linkwart
