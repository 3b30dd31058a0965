#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace linkwart {

// Every sentence about a port or a line that the user reads is built here,
// from the error number the line driver returns and the device it tried, and
// those about rates, numbers and files: the same words in the station's
// window, in the monitor's window and in the monitor without one. No Qt.

// When the failure happened: opening the port, or later, while it was in use.
enum class TAnlass { Oeffnen, Betrieb };

// The cause in plain German, as it reads after "<device>: ". A device of the
// form "sim:NAME" is a virtual line, which fails for other reasons than a
// serial device with the same number; an empty device is one no setting named.
std::string Ursache(int Fehler, const std::string& Geraet, TAnlass Anlass = TAnlass::Oeffnen);

// Two lines: "Fehler: <n>" and "<device>: <cause>".
std::string Fehlermeldung(int Fehler, const std::string& Geraet, TAnlass Anlass = TAnlass::Oeffnen);

// Shown when "sende Text" is pressed while port `Nr` is not open.
std::string KeinPortOffen(int Nr, const std::string& Geraet);

// A virtual line held at 1 by something no station did: this station's own
// drive set by another program's write (it drives 0), or a recorded 1 that
// no attached station drives. The station has put the line back to 0.
std::string FremdGesetzterTreiber(const std::string& Leitung);
std::string LeitungOhneTreiber(const std::string& Leitung);

// The device as the user reads it: its path, or a note that none is named.
std::string GeraeteName(const std::string& Geraet);

// Text from outside (a file, the command line) as a message quotes it: at
// most `Hoechstens` characters, cut with "…", control characters and bytes
// that are not UTF-8 written as \xNN, so that nothing reaches a terminal as
// a command.
std::string Zitat(const std::string& Text, std::size_t Hoechstens = 60);

// A field or option holding `Text`, which is no whole number. `Text` is
// written as given: text from outside goes through Zitat first.
std::string KeineGanzeZahl(const std::string& Text);
// A rate whose bit time (round(1000 / rate) ms) would not be at least 1 ms.
std::string BaudNichtVerwendbar(long long Baud);

// Why a file could not be read or written, for the common error numbers.
std::string DateiUrsache(int Fehler);

}  // namespace linkwart

namespace linkwart {

// The status line for port `Nr`: "Com1: /dev/ttyUSB0 (FT232R USB UART) – offen"
// when `Fehler` is 0, else why the port is not open or not answering.
std::string Statuszeile(int Nr, const std::string& Geraet, const std::string& Beschreibung, int Fehler,
                        TAnlass Anlass = TAnlass::Oeffnen);

// The status line for port `Nr` where nobody named a device and this machine
// offers none to take without asking: what the user can do.
std::string KeinStartgeraet(int Nr);

}  // namespace linkwart

namespace linkwart {

// What the station's window says about its fields and its sending, in every
// toolkit alike.

// A field that holds no whole number from `Von` to `Bis`:
// "eigene Adresse: „16“ ist keine Zahl von 0 bis 15." `Text` is quoted (Zitat).
std::string KeineZahlVonBis(const std::string& Feld, const std::string& Text, long long Von, long long Bis);

// The bit time a rate gives, shown beside the rate: "10 ms je Bit", and
// where the rate typed is not the one that bit time makes, the rate really
// used: "1 ms je Bit = 1000 Baud".
std::string BitzeitText(int BitzeitMs, long long Baud, long long Wirklich);

// The "aktiv" label: empty, "aktiv", or "aktiv +2" with texts waiting
// (short enough for the label at the window's default size).
std::string AktivText(bool Sendet, std::size_t Wartend);

// Added to the status line while a text goes out: the port it goes on, and
// how many wait behind it.
std::string SendetAufText(int Nr, std::size_t Wartend);

// Added to the status line once frames went out again after giving way.
std::string WiederholtText(std::uint32_t Wiederholt);

// Added to the status line after several damaged frames in a row.
std::string VieleBeschaedigt();

// "Empfangenes speichern" could not write `Pfad` (errno `Fehler`).
std::string NichtGespeichert(const std::string& Pfad, int Fehler);

// A sender or receiver thread could not be set up for steady timing.
std::string PriorityBoostFehler();

// A text given up: the line stayed at 1, or other stations took it at every try.
std::string LeitungBelegt();
std::string KeinDurchkommen();

// Shown when a text is refused because `Wartend` texts (`Bytes` bytes)
// already wait, the most the window keeps.
std::string WarteschlangeVoll(std::size_t Wartend, std::size_t Bytes);

}  // namespace linkwart
