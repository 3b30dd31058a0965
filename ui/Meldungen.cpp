/*
 * Builds the German texts about a port from an errno value, the device name and the occasion,
 * opening or running. Ursache picks the cause: it handles an empty name and a vanished device
 * itself and leaves the rest to AusTabelle, which searches kUrsachen. Fehlermeldung and
 * Statuszeile wrap that cause in two lines or one, so both word the same error alike. The
 * functions keep no state between calls.
 */
#include "Meldungen.h"

#include <array>
#include <cerrno>

namespace linkwart {
namespace {

const std::string kSimPrefix = "sim:";

struct TUrsache {
    int Fehler;
    // Must not be null: AusTabelle falls back to it for a virtual line without a text of its own.
    // The array's size must match its rows too, since a spare row would be zeroed and match error
    // 0 with a null text.
    const char* Seriell;
    const char* Virtuell;  // nullptr: as for a serial device
};

// Opening fails mostly for these; the README lists the same numbers.
constexpr std::array<TUrsache, 20> kUrsachen = {{
    {ENOENT, "Gerät nicht vorhanden", nullptr},
    {EACCES, "keine Berechtigung – Mitglied der Gruppe dialout werden",
     "keine Berechtigung – die virtuelle Leitung gehört einem anderen Benutzer"},
    {EPERM, "nicht erlaubt – Mitglied der Gruppe dialout werden", nullptr},
    {EBUSY, "wird von einem anderen Programm benutzt", "hat schon so viele Stationen, wie eine Leitung tragen kann"},
    {EIO, "hat keinen UART", "Ein- und Ausgabefehler"},
    {EPROTO, "Protokollfehler des Geräts", "ist keine Linkwart-Leitung oder stammt von einer anderen Version"},
    {EINVAL, "das Gerät lehnt die Einstellung ab",
     "ungültiger Name (erlaubt sind Buchstaben, Ziffern, _, - und .) oder der Eintrag in /dev/shm ist keine "
     "gewöhnliche Datei"},
    {ENOTTY, "ist keine serielle Schnittstelle (keine Modemleitungen)", nullptr},
    {ELOOP, "zu viele symbolische Verweise im Pfad", "der Eintrag in /dev/shm ist ein symbolischer Verweis"},
    {EISDIR, "ist ein Verzeichnis", "der Eintrag in /dev/shm ist ein Verzeichnis"},
    {ENXIO, "keine Hardware unter dieser Adresse – Adapter abgezogen?", nullptr},
    {ENODEV, "kein Treiber für dieses Gerät", nullptr},
    {ENOTDIR, "ein Teil des Pfads ist kein Verzeichnis", nullptr},
    {ENAMETOOLONG, "der Name ist zu lang", nullptr},
    {EROFS, "liegt auf einem schreibgeschützten Dateisystem", nullptr},
    {EAGAIN, "gerade nicht verfügbar – bitte noch einmal versuchen", nullptr},
    {EMFILE, "das Programm hat zu viele Dateien offen", nullptr},
    {ENFILE, "das System hat zu viele Dateien offen", nullptr},
    {ENOMEM, "nicht genug Speicher", nullptr},
    {ENOSPC, "kein Platz mehr in /dev/shm", nullptr},
}};

// A name shorter than the prefix, even an empty one, compares unequal: "sim" counts as serial,
// "sim:a" as virtual.
bool IstVirtuell(const std::string& geraet) { return geraet.compare(0, kSimPrefix.size(), kSimPrefix) == 0; }

std::string AusTabelle(int fehler, bool virtuell) {
    for (const TUrsache& u : kUrsachen) {
        if (u.Fehler == fehler) {
            // EBUSY has its own text for a virtual line; ENOENT has none, so "Gerät nicht
            // vorhanden" serves both.
            return virtuell && u.Virtuell != nullptr ? u.Virtuell : u.Seriell;
        }
    }
    return "unerwarteter Fehler " + std::to_string(fehler) + " des Systems";
}

// A port that answered once and then stopped: the device went away.
bool IstVerschwunden(int fehler) { return fehler == EIO || fehler == ENXIO || fehler == ENODEV; }

}  // namespace

std::string GeraeteName(const std::string& Geraet) { return Geraet.empty() ? "kein Gerät angegeben" : Geraet; }

std::string Ursache(int Fehler, const std::string& Geraet, TAnlass Anlass) {
    // Tested first, so an empty name yields this text whatever the error number is.
    if (Geraet.empty()) {
        return "die Variable LINKWART_COM dieses Ports ist leer";
    }
    const bool virtuell = IstVirtuell(Geraet);
    if (Anlass == TAnlass::Betrieb) {
        // EIO on a serial device thus reads "hat keinen UART" on opening but "antwortet nicht
        // mehr" in operation. A virtual line has no adapter to pull and goes on to the table's
        // "Ein- und Ausgabefehler".
        if (IstVerschwunden(Fehler) && !virtuell) {
            return "antwortet nicht mehr – Adapter abgezogen?";
        }
        return "Leitung gestört – " + AusTabelle(Fehler, virtuell);
    }
    return AusTabelle(Fehler, virtuell);
}

std::string Fehlermeldung(int Fehler, const std::string& Geraet, TAnlass Anlass) {
    return "Fehler: " + std::to_string(Fehler) + "\n" + GeraeteName(Geraet) + ": " + Ursache(Fehler, Geraet, Anlass);
}

std::string KeinPortOffen(int Nr, const std::string& Geraet) {
    return "Kein Port offen: Com" + std::to_string(Nr) + " (" + GeraeteName(Geraet) +
           ") ist nicht geöffnet, es wird nichts gesendet.\n"
           "Bitte unter „Einstellungen“ ein anderes Gerät wählen.";
}

}  // namespace linkwart

namespace linkwart {

std::string Statuszeile(int Nr, const std::string& Geraet, const std::string& Beschreibung, int Fehler,
                        TAnlass Anlass) {
    std::string zeile = "Com" + std::to_string(Nr) + ": " + GeraeteName(Geraet);
    if (!Beschreibung.empty()) {
        zeile += " (" + Beschreibung + ")";
    }
    // Returns before Ursache, whose table has no row for 0 and would report an unexpected error.
    if (Fehler == 0) {
        return zeile + " – offen";
    }
    zeile += Anlass == TAnlass::Oeffnen ? " – nicht offen: " : " – ";
    return zeile + Ursache(Fehler, Geraet, Anlass) + " (Fehler " + std::to_string(Fehler) + ")";
}

}  // namespace linkwart
