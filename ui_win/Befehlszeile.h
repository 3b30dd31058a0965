#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Portquellen.h"

namespace linkwart::win {

// What the command line asks of the Windows program: the same options,
// meanings and texts as on Linux (Befehlszeilentexte.h), parsed the way
// QCommandLineParser parses them there.
struct Befehlszeile {
    enum class Aktion { Starten, Hilfe, Version, Fehler };
    Aktion Was = Aktion::Starten;
    // The help or the version, or what is wrong; empty when the program
    // just starts.
    std::string Ausgabe;
    // The devices named for Com1 and Com2; empty where none is named.
    std::string Com1;
    std::string Com2;
};

// Reads `Argumente` (without the program's name).
Befehlszeile LiesBefehlszeile(const std::vector<std::string>& Argumente);

// The exit status when the command line ends the program before any window
// or port exists: it shows the help or version (0) or what is wrong (2),
// each with ShowMessage. Otherwise fills `Quellen` from the command line
// and the environment and returns nothing.
std::optional<int> ErledigeBefehlszeile(const std::vector<std::string>& Argumente, TPortQuellen& Quellen);

}  // namespace linkwart::win
