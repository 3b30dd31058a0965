/*
 * Turns error numbers and program states into the German sentences the user reads. An error number
 * is looked up in a table, one for lines and one for files, and Ursache also weighs whether the
 * device is virtual and whether the fault came on opening or in operation. Fehlermeldung and
 * Statuszeile wrap that cause with the device name and the number. Device names, paths and
 * rejected input in most of these sentences pass through Zitat, which writes control characters
 * and broken UTF-8 as hex. The functions keep no state; they only build strings from their
 * arguments and constant tables.
 */
#include "Meldungen.h"

#include <array>
#include <cerrno>

#include "Geraetenamen.h"

namespace linkwart {
namespace {

// One row of a cause table: the error number and its wording for a serial and for a virtual line.
// Seriell must be set in each row, because it is also the fallback when Virtuell is nullptr.
struct TUrsache {
    int Fehler;
    const char* Seriell;
    const char* Virtuell;  // nullptr: as for a serial device
};

// Opening fails mostly for these; the README lists the same numbers, and
// its wording is the virtual line's here.
constexpr std::array<TUrsache, 23> kUrsachen = {{
    {ENOENT, "Gerät nicht vorhanden", nullptr},
    {EACCES, "keine Berechtigung – Mitglied der Gruppe dialout werden",
     "keine Berechtigung – die virtuelle Leitung gehört einem anderen Benutzer"},
    {EPERM, "nicht erlaubt – Mitglied der Gruppe dialout werden", nullptr},
    {EBUSY, "wird von einem anderen Programm benutzt", "hat schon so viele Stationen, wie eine Leitung tragen kann"},
    {EIO, "hat keinen UART", "die Datei der Leitung wurde geleert oder überschrieben; bitte den Port neu wählen"},
    {EPROTO, "Protokollfehler des Geräts", "ist keine Linkwart-Leitung oder stammt von einer anderen Version"},
    {EINVAL, "das Gerät lehnt die Einstellung ab",
     "ungültiger Name: 1 bis 100 Zeichen aus A–Z, a–z, 0–9, _, - und ., nicht mit . am Anfang"},
    {EEXIST, "gibt es schon",
     "unter /dev/shm/linkwart-NAME liegt etwas anderes als eine Leitungsdatei (ein Verzeichnis, eine FIFO, ein "
     "Socket oder ein Gerät)"},
    {EMLINK, "zu viele Verweise", "die Leitungsdatei hat mehr als einen Namen (ein harter Verweis)"},
    {EIDRM, "wurde entfernt", "die Datei der Leitung wurde gelöscht; bitte den Port neu wählen"},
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

// The same numbers need other words for a file than for a device: ENXIO is a FIFO without a reader
// here, but missing hardware in the table above. DateiUrsache looks up with virtuell = false, so
// the third column is not used.
constexpr std::array<TUrsache, 7> kDateiUrsachen = {{
    {ENXIO, "eine FIFO, aus der niemand liest", nullptr},
    {ENOENT, "die Datei gibt es nicht", nullptr},
    {EACCES, "keine Berechtigung", nullptr},
    {EISDIR, "ist ein Verzeichnis", nullptr},
    {ENOSPC, "kein Platz mehr auf dem Datenträger", nullptr},
    {EROFS, "liegt auf einem schreibgeschützten Dateisystem", nullptr},
    {ENOMEM, "nicht genug Speicher", nullptr},
}};

// The length of the UTF-8 sequence starting at `text[i]` when it is a whole,
// printable one; 0 otherwise.
std::size_t Zeichenlaenge(const std::string& text, std::size_t i) {
    // Without the cast a signed char would make bytes from 0x80 up negative, and the test below
    // would take each umlaut for a control character.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
        return 0;
    }
    // The high bits of the first byte give the length: "ä" is C3 A4, and C3 & E0 = C0 means 2. A4
    // on its own matches no pattern and gives 0, so a stray continuation byte is rejected.
    const std::size_t laenge = c < 0x80             ? 1
                               : (c & 0xE0) == 0xC0 ? 2
                               : (c & 0xF0) == 0xE0 ? 3
                               : (c & 0xF8) == 0xF0 ? 4
                                                    : 0;
    // The length is checked against the end before the loop reads the following bytes; a sequence
    // cut off at the end of the text counts as broken.
    if (laenge == 0 || i + laenge > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < laenge; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    // C1 control characters (U+0080 to U+009F) act on terminals as well.
    const bool c1 = laenge == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    // C2 85 (U+0085) is well-formed but gives 0. Zitat then escapes C2 alone, meets 85 as a stray
    // byte and escapes that too: \xC2\x85.
    return c1 ? 0 : laenge;
}

// The first matching row wins, so a second row with the same number would never be reached. A
// number without a row still gives a sentence that names it, so callers need not check for an
// empty result.
template <std::size_t N>
std::string AusTabelle(int fehler, bool virtuell, const std::array<TUrsache, N>& tabelle) {
    for (const TUrsache& u : tabelle) {
        if (u.Fehler == fehler) {
            return virtuell && u.Virtuell != nullptr ? u.Virtuell : u.Seriell;
        }
    }
    return "unerwarteter Fehler " + std::to_string(fehler) + " des Systems";
}

// A port that answered once and then stopped: the device went away.
bool IstVerschwunden(int fehler) { return fehler == EIO || fehler == ENXIO || fehler == ENODEV; }

}  // namespace

std::string GeraeteName(const std::string& Geraet) { return Geraet.empty() ? "kein Gerät angegeben" : Zitat(Geraet); }

// Hoechstens counts characters, not bytes: an umlaut is one, and so is an escaped byte although it
// prints as four. The limit is tested only while text remains, so a text of exactly Hoechstens
// characters comes back whole and without "…".
std::string Zitat(const std::string& Text, std::size_t Hoechstens) {
    std::string zitat;
    std::size_t zeichen = 0;
    for (std::size_t i = 0; i < Text.size(); ++zeichen) {
        if (zeichen == Hoechstens) {
            return zitat + "…";
        }
        const std::size_t laenge = Zeichenlaenge(Text, i);
        // Only one byte is consumed here, so reading resumes at the very next byte and a valid
        // character after a broken one is kept.
        if (laenge == 0) {
            static const char kHex[] = "0123456789ABCDEF";
            const auto c = static_cast<unsigned char>(Text[i++]);
            // The two halves of the byte index the digits: 0x1B gives 1 and B, hence \x1B. The
            // std::string makes + join text; on the bare literal it would move a pointer.
            zitat += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
        } else {
            zitat.append(Text, i, laenge);
            i += laenge;
        }
    }
    return zitat;
}

std::string KeineGanzeZahl(const std::string& Text) { return "'" + Text + "' ist kein gültiger Integerwert."; }

std::string BaudNichtVerwendbar(long long Baud) {
    return "Die Baudrate " + std::to_string(Baud) + " ist nicht verwendbar. Erlaubt sind 1 bis 1999 Baud.";
}

std::string DateiUrsache(int Fehler) { return AusTabelle(Fehler, false, kDateiUrsachen); }

// The same number reads differently by occasion: EIO on a serial device is "hat keinen UART" when
// opening, but "antwortet nicht mehr" once the port was in operation. A virtual line has no
// adapter to pull out, so it keeps its table wording behind "Leitung gestört". The empty name is
// handled first because it would otherwise count as a serial device.
std::string Ursache(int Fehler, const std::string& Geraet, TAnlass Anlass) {
    if (Geraet.empty()) {
        return "die Variable LINKWART_COM dieses Ports ist leer";
    }
    const bool virtuell = IstVirtuelleLeitung(Geraet);
    if (Anlass == TAnlass::Betrieb) {
        if (IstVerschwunden(Fehler) && !virtuell) {
            return "antwortet nicht mehr – Adapter abgezogen?";
        }
        return "Leitung gestört – " + AusTabelle(Fehler, virtuell, kUrsachen);
    }
    return AusTabelle(Fehler, virtuell, kUrsachen);
}

std::string Fehlermeldung(int Fehler, const std::string& Geraet, TAnlass Anlass) {
    return "Fehler: " + std::to_string(Fehler) + "\n" + GeraeteName(Geraet) + ": " + Ursache(Fehler, Geraet, Anlass);
}

// Leitung is the bare name; the "sim:" is added here, so passing a full device name would show the
// prefix twice. The same holds for LeitungOhneTreiber.
std::string FremdGesetzterTreiber(const std::string& Leitung) {
    return "Leitung sim:" + Zitat(Leitung) +
           ": ein anderes Programm hat in die Leitungsdatei geschrieben, diese Station treibe 1. "
           "Sie treibt 0 und hat die Leitung wieder freigegeben.";
}

std::string LeitungOhneTreiber(const std::string& Leitung) {
    return "Leitung sim:" + Zitat(Leitung) +
           ": die Leitung stand auf 1, ohne dass eine Station sie treibt (ein abgestürzter Sender oder ein "
           "fremder Schreibzugriff). Sie steht wieder auf 0.";
}

std::string KeinPortOffen(int Nr, const std::string& Geraet) {
    return "Kein Port offen: Com" + std::to_string(Nr) + " (" + GeraeteName(Geraet) +
           ") ist nicht geöffnet, es wird nichts gesendet.\n"
           "Bitte unter „Einstellungen“ ein anderes Gerät wählen.";
}

}  // namespace linkwart

namespace linkwart {

// Fehler 0 means open and returns before Anlass is looked at. Otherwise Anlass decides twice: here
// whether "nicht offen" is said, and in Ursache which cause is named. Port 1 with /dev/ttyUSB0, no
// description and ENOENT (2) on opening gives "Com1: /dev/ttyUSB0 – nicht offen: Gerät nicht
// vorhanden (Fehler 2)".
std::string Statuszeile(int Nr, const std::string& Geraet, const std::string& Beschreibung, int Fehler,
                        TAnlass Anlass) {
    std::string zeile = "Com" + std::to_string(Nr) + ": " + GeraeteName(Geraet);
    if (!Beschreibung.empty()) {
        zeile += " (" + Beschreibung + ")";
    }
    if (Fehler == 0) {
        return zeile + " – offen";
    }
    zeile += Anlass == TAnlass::Oeffnen ? " – nicht offen: " : " – ";
    return zeile + Ursache(Fehler, Geraet, Anlass) + " (Fehler " + std::to_string(Fehler) + ")";
}

std::string KeinStartgeraet(int Nr) {
    return "Com" + std::to_string(Nr) +
           ": kein Gerät geöffnet – keine freie serielle Schnittstelle gefunden. Unter „Einstellungen“ ein Gerät "
           "wählen, oder sim:NAME eingeben für eine virtuelle Leitung";
}

}  // namespace linkwart

namespace linkwart {

std::string KeineZahlVonBis(const std::string& Feld, const std::string& Text, long long Von, long long Bis) {
    return Feld + ": „" + Zitat(Text) + "“ ist keine Zahl von " + std::to_string(Von) + " bis " +
           std::to_string(Bis) + ".";
}

// The real rate is added only where it differs from the one asked for: 3 ms with 300 asked and 333
// real gives "3 ms je Bit = 333 Baud", while 1 ms with 1000 and 1000 gives just "1 ms je Bit".
std::string BitzeitText(int BitzeitMs, long long Baud, long long Wirklich) {
    const std::string bitzeit = std::to_string(BitzeitMs) + " ms je Bit";
    return Baud == Wirklich ? bitzeit : bitzeit + " = " + std::to_string(Wirklich) + " Baud";
}

// Without a transmission the text is empty even if Wartend is above 0; with one, 2 waiting texts
// give "aktiv +2".
std::string AktivText(bool Sendet, std::size_t Wartend) {
    if (!Sendet) {
        return {};
    }
    return Wartend == 0 ? "aktiv" : "aktiv +" + std::to_string(Wartend);
}

// Starts with " – " because it continues another text. None waiting adds nothing, and one has its
// own branch for the German singular.
std::string SendetAufText(int Nr, std::size_t Wartend) {
    std::string text = " – sendet auf Com" + std::to_string(Nr);
    if (Wartend == 1) {
        text += ", 1 Text wartet";
    } else if (Wartend > 1) {
        text += ", " + std::to_string(Wartend) + " Texte warten";
    }
    return text;
}

// Zero gives an empty string, so the result can be appended without a test and leaves no dangling
// dash.
std::string WiederholtText(std::uint32_t Wiederholt) {
    return Wiederholt == 0 ? std::string()
                           : " – nach Kollisionen neu gesendet: " + std::to_string(Wiederholt) + " Rahmen";
}

// Fehler is read from the file table, so ENOENT says the file is missing and not a device.
std::string NichtGespeichert(const std::string& Pfad, int Fehler) {
    return "Empfangenes nicht gespeichert: " + Zitat(Pfad) + ": " + DateiUrsache(Fehler);
}

std::string PriorityBoostFehler() { return "Fehler beim Abschalten des PriorityBoost"; }

std::string LeitungBelegt() {
    return "Leitung belegt: die Leitung steht dauernd auf 1, der Text wurde nicht gesendet.";
}

std::string KeinDurchkommen() {
    return "Der Text wurde abgebrochen: andere Stationen belegten die Leitung bei jedem Versuch.";
}

std::string VieleBeschaedigt() { return " – viele beschädigte Rahmen – gleiche Baudrate wie der Sender?"; }

std::string WarteschlangeVoll(std::size_t Wartend, std::size_t Bytes) {
    return "Text nicht angenommen: " + std::to_string(Wartend) + " Texte mit " + std::to_string(Bytes) +
           " Zeichen warten schon, mehr nimmt der Sender nicht an.";
}

}  // namespace linkwart
