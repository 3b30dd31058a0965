#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Portquellen.h"

namespace linkwart {

// What linkwart3's command line asks of the program, on Linux and on
// Windows alike.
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

// Reads `Argumente` (without the program's name): "--com1 X", "--com1=X",
// flags that stand together ("-hv"), "--" before plain arguments.
Befehlszeile LiesBefehlszeile(const std::vector<std::string>& Argumente);

// Shows the help or version (`Fehler` false) or a mistake (`Fehler` true):
// on standard output or error where there is a terminal, in a box on Windows.
using TBefehlszeilenausgabe = std::function<void(const std::string& Text, bool Fehler)>;

// The exit status when the command line ends the program before any window
// or port exists: the help or version (0) or what is wrong (2), each shown
// with `Ausgabe`. Otherwise fills `Quellen` from the command line and the
// environment and returns nothing.
std::optional<int> ErledigeBefehlszeile(const std::vector<std::string>& Argumente, TPortQuellen& Quellen,
                                        const TBefehlszeilenausgabe& Ausgabe);

}  // namespace linkwart
