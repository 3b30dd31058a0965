#pragma once

#include <string>
#include <vector>

namespace linkwart {

// The words of the command line, in one table for linkwart3 on Linux and on
// Windows (one parser lays both out) and, for its mistakes, the monitor:
// the same options, meanings and German texts everywhere.

struct TOptionstext {
    std::vector<std::string> Namen;  // without dashes, the short one first
    std::string Wert;                // the value's name; empty for a flag
    std::string Beschreibung;
};

// linkwart3's options, with a serial device of this platform as the example
// (/dev/ttyUSB0, COM3).
std::vector<TOptionstext> Befehlszeilenoptionen();

// What linkwart3's help says above the options: every source of a port's
// device, in the order in which they count on this platform.
std::string Programmbeschreibung();

// The program's name as its help shows it (linkwart3, linkwart3.exe).
std::string Programmname();

// The headings of the help.
inline constexpr const char* kAufruf = "Aufruf: %1";
inline constexpr const char* kOptionenPlatzhalter = "[Optionen]";
inline constexpr const char* kOptionenTitel = "Optionen:";

// The mistakes both programs name: an option as typed ("--bogus", "-x"),
// and for a missing value the option as its help writes it with its value
// ("--com1 <Gerät>").
inline constexpr const char* kUnbekannteOption = "Unbekannte Option '%1'.";
inline constexpr const char* kFehlenderWert = "Nach '%1' fehlt ein Wert: %2.";
inline constexpr const char* kUnerwarteterWert = "'%1' nimmt keinen Wert.";
inline constexpr const char* kUnerwartetesArgument =
    "Unerwartetes Argument '%1'. Geräte werden mit --com1 oder --com2 genannt.";

// `Vorlage` with its "%1" replaced by `Wert` (and "%2" by `Wert2`).
std::string Setze(const std::string& Vorlage, const std::string& Wert, const std::string& Wert2 = "");

// A mistake on `Programm`'s command line as the user reads it, with the way
// to the help. The message may repeat what was typed: written out harmlessly.
std::string Befehlszeilenfehler(const std::string& Programm, const std::string& Meldung);

}  // namespace linkwart
