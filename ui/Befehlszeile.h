#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "Portquellen.h"

namespace linkwart {

// What the command line asks of the program.
struct Befehlszeile {
    enum class Aktion { Starten, Hilfe, Version, Fehler };
    Aktion Was = Aktion::Starten;
    // The help or version text for standard output, or the message for
    // standard error; empty when the program just starts.
    QString Ausgabe;
    // The devices named for Com1 and Com2; empty where none is named.
    std::string Com1;
    std::string Com2;
};

// Reads `argumente` (the program's own name first). Needs a
// QCoreApplication; the parser's messages and headings come out in German.
Befehlszeile LiesBefehlszeile(const QStringList& argumente);

// The ports' sources as `Befehl` and the environment name them; the saved
// choices are the window's to add.
TPortQuellen Portquellen(const Befehlszeile& Befehl);

// The exit status when the command line ends the program before any window
// or port exists: it prints the help or version (0) or says what is wrong
// on standard error (2). Otherwise fills `Quellen` (Portquellen) and returns
// nothing. Needs no display: it parses on a QCoreApplication of its own,
// which is gone again when it returns.
std::optional<int> ErledigeBefehlszeile(int argc, char* argv[], TPortQuellen& Quellen);

}  // namespace linkwart
