#pragma once

#include <string>
#include <vector>

namespace linkwart {

// The words of the command line, in one table for the Qt window (whose
// parser lays them out) and the Windows window (which parses and lays them
// out itself): the same options, meanings and German texts on both.

struct TOptionstext {
    std::vector<std::string> Namen;  // without dashes, the short one first
    std::string Wert;                // the value's name; empty for a flag
    std::string Beschreibung;
};

// `Beispiel` is a serial device of the platform (/dev/ttyUSB0, COM3).
std::vector<TOptionstext> Befehlszeilenoptionen(const std::string& Beispiel);

// What the help says above the options; `Standard` names the device a port
// takes where nothing names one (/dev/ttyS<N-1>, COM<N>).
std::string Programmbeschreibung(const std::string& Standard);

// The parser's messages, filled in as QCommandLineParser fills them: an
// unknown option by its name without dashes (kUnbekannteOptionen: the names
// joined by ", "), an option missing or refusing a value as typed.
inline constexpr const char* kAufruf = "Aufruf: %1";
inline constexpr const char* kOptionenPlatzhalter = "[Optionen]";
inline constexpr const char* kOptionenTitel = "Optionen:";
inline constexpr const char* kArgumenteTitel = "Argumente:";
inline constexpr const char* kUnbekannteOption = "Unbekannte Option '%1'.";
inline constexpr const char* kUnbekannteOptionen = "Unbekannte Optionen: %1.";
inline constexpr const char* kFehlenderWert = "Nach '%1' fehlt das Gerät.";
inline constexpr const char* kUnerwarteterWert = "'%1' nimmt keinen Wert.";
inline constexpr const char* kUnerwartetesArgument =
    "Unerwartetes Argument '%1'. Geräte werden mit --com1 oder --com2 genannt.";

// `Vorlage` with its "%1" replaced by `Wert`.
std::string Setze(const std::string& Vorlage, const std::string& Wert);

// A mistake on the command line as the user reads it, with the way to the
// help. The message may repeat what was typed: written out harmlessly.
std::string Befehlszeilenfehler(const std::string& Meldung);

}  // namespace linkwart
