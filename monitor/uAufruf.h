#pragma once

#include <QStringList>
#include <cstdint>
#include <string>

namespace linkwart {

// What the command line asks the monitor to do.
struct TAufruf {
    enum class TModus { Fenster, Aufnahme, Dekodieren, Hilfe, Version } Modus = TModus::Fenster;
    std::string Leitung = "sim:demo";
    std::string Datei;
    double Sekunden = 0;  // 0: until Ctrl+C or SIGTERM
    std::int32_t Baud = 100;
    bool BaudGegeben = false;  // --baud was given; else a recording's own rate counts
    std::string Fehler;        // not empty: the command line is wrong, and this says why (German)
};

// Reads the arguments (the program name first). Needs no application object.
TAufruf LiesAufruf(const QStringList& Argumente);

// The help text, German, ending with a line break.
std::string Hilfetext();

}  // namespace linkwart
