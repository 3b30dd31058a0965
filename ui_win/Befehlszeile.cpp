/*
 * Reads the program's arguments and decides whether to start, show help or the version, or report
 * an error. Parse sorts the arguments into a TGelesen, with Nimm looking each option up in the
 * table from Befehlszeilenoptionen. LiesBefehlszeile then judges the collected result, so the
 * order of the arguments does not decide between help and an error. Parsing does not stop at an
 * error: the first value error is kept, and unknown names are gathered for one message.
 * ErledigeBefehlszeile acts on the outcome.
 */
#include "Befehlszeile.h"

#include <algorithm>
#include <set>

#include "Befehlszeilentexte.h"
#include "Dialogs.h"
#include "LinkwartVersion.h"

namespace linkwart::win {
namespace {

constexpr int kFehlerStatus = 2;
const std::string kBeispiel = "COM3";

// What the parser found, before it is read for its meaning.
struct TGelesen {
    // Filled with Namen.back(), so the spellings of one option count once. LiesBefehlszeile looks
    // for "help", "version", "com1" and "com2", which must therefore stay last in their Namen.
    std::set<std::string> gesetzt;  // the first name of each option given
    std::string com1, com2;
    std::vector<std::string> unbekannt;
    std::vector<std::string> argumente;
    std::string fehler;  // a value missing or where none belongs
};

const TOptionstext* Finde(const std::vector<TOptionstext>& optionen, const std::string& name) {
    for (const TOptionstext& o : optionen) {
        if (std::find(o.Namen.begin(), o.Namen.end(), name) != o.Namen.end()) {
            return &o;
        }
    }
    return nullptr;
}

std::string Hilfetext() {
    std::vector<std::pair<std::string, std::string>> zeilen;
    std::size_t breite = 0;
    for (const TOptionstext& o : Befehlszeilenoptionen(kBeispiel)) {
        std::string links;
        for (const std::string& name : o.Namen) {
            links += (links.empty() ? "" : ", ") + std::string(name.size() == 1 ? "-" : "--") + name;
        }
        links += o.Wert.empty() ? "" : " <" + o.Wert + ">";
        breite = std::max(breite, links.size());
        zeilen.emplace_back(links, o.Beschreibung);
    }
    std::string text = Setze(kAufruf, "linkwart3.exe") + " " + kOptionenPlatzhalter + "\n" +
                       Programmbeschreibung("COM<N>") + "\n\n" + kOptionenTitel + "\n";
    for (const auto& [links, beschreibung] : zeilen) {
        // Pads to the widest left part plus two blanks: with breite 20, a left part of 12 gets 10.
        // Lengths are bytes, so names outside ASCII would break the alignment.
        text += "  " + links + std::string(breite - links.size() + 2, ' ') + beschreibung + "\n";
    }
    return text;
}

// One option given as `name` (as typed: "--com1" or "-h"), its value after
// '=' in `wert`, and the arguments left in `[i, ende)` for a value of its own.
void Nimm(TGelesen& g, const std::string& name, const std::string& typ, std::optional<std::string> wert,
          const std::vector<std::string>& a, std::size_t& i) {
    const std::vector<TOptionstext> optionen = Befehlszeilenoptionen(kBeispiel);
    const TOptionstext* o = Finde(optionen, name);
    if (o == nullptr) {
        g.unbekannt.push_back(name);
        return;
    }
    if (o->Wert.empty()) {
        if (wert && g.fehler.empty()) {
            g.fehler = Setze(kUnerwarteterWert, typ);
        }
        g.gesetzt.insert(o->Namen.back());
        return;
    }
    if (!wert) {
        if (i + 1 >= a.size()) {
            g.fehler = g.fehler.empty() ? Setze(kFehlenderWert, typ) : g.fehler;
            return;
        }
        // Takes the next argument whatever it looks like, so "--com1 --help" makes "--help" the
        // device. Moving i keeps Parse from reading that argument again.
        wert = a[++i];
    }
    // A value option other than com1 lands in com2, so a third one would need its own branch. A
    // repeated option overwrites: the last value counts.
    g.gesetzt.insert(o->Namen.back());
    (o->Namen.back() == "com1" ? g.com1 : g.com2) = *wert;
}

TGelesen Parse(const std::vector<std::string>& a) {
    TGelesen g;
    bool nurArgumente = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string& s = a[i];
        if (nurArgumente || s.size() < 2 || s[0] != '-') {
            g.argumente.push_back(s);
        } else if (s == "--") {
            nurArgumente = true;
        } else if (s.compare(0, 2, "--") == 0) {
            const std::size_t gleich = s.find('=');
            // In "--com1=COM3" the '=' is at index 6, so the name is the 4 characters from index 2
            // and the value is "COM3".
            const std::string name = s.substr(2, gleich == std::string::npos ? std::string::npos : gleich - 2);
            const std::optional<std::string> wert =
                gleich == std::string::npos ? std::nullopt : std::optional{s.substr(gleich + 1)};
            Nimm(g, name, "--" + name, wert, a, i);
        } else {
            // Short options may stand together ("-hv"), as QCommandLineParser takes them.
            for (std::size_t k = 1; k < s.size(); ++k) {
                std::size_t ohne = i;
                Nimm(g, s.substr(k, 1), "-" + s.substr(k, 1), std::nullopt, a, ohne);
            }
        }
    }
    return g;
}

Befehlszeile Fehler(const std::string& meldung) {
    return {Befehlszeile::Aktion::Fehler, Befehlszeilenfehler(meldung), {}, {}};
}

std::string Verbunden(const std::vector<std::string>& namen) {
    std::string text;
    for (const std::string& name : namen) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

}  // namespace

Befehlszeile LiesBefehlszeile(const std::vector<std::string>& Argumente) {
    const TGelesen g = Parse(Argumente);
    // The order of these checks sets the precedence: unknown options and value errors win over
    // help, help over version, and both over stray arguments or an empty device name.
    if (g.unbekannt.size() == 1) {
        return Fehler(Setze(kUnbekannteOption, g.unbekannt.front()));
    }
    if (!g.unbekannt.empty()) {
        return Fehler(Setze(kUnbekannteOptionen, Verbunden(g.unbekannt)));
    }
    if (!g.fehler.empty()) {
        return Fehler(g.fehler);
    }
    if (g.gesetzt.count("help") != 0) {
        return {Befehlszeile::Aktion::Hilfe, Hilfetext(), {}, {}};
    }
    if (g.gesetzt.count("version") != 0) {
        return {Befehlszeile::Aktion::Version, "linkwart3 " LINKWART_VERSION "\n", {}, {}};
    }
    if (!g.argumente.empty()) {
        return Fehler(Setze(kUnerwartetesArgument, g.argumente.front()));
    }
    // "--com1=" arrives with an empty value and is reported as missing; an empty Com1 in a start
    // result thus means the option was not given.
    for (const char* option : {"com1", "com2"}) {
        if (g.gesetzt.count(option) != 0 && (option == std::string("com1") ? g.com1 : g.com2).empty()) {
            return Fehler(Setze(kFehlenderWert, std::string("--") + option));
        }
    }
    return {Befehlszeile::Aktion::Starten, {}, g.com1, g.com2};
}

// Quellen changes only on a start. nullopt tells the caller to go on; a number is the status to
// end with, 0 after help or version.
std::optional<int> ErledigeBefehlszeile(const std::vector<std::string>& Argumente, TPortQuellen& Quellen) {
    const Befehlszeile befehl = LiesBefehlszeile(Argumente);
    if (befehl.Was != Befehlszeile::Aktion::Starten) {
        ShowMessage(befehl.Ausgabe);
        return befehl.Was == Befehlszeile::Aktion::Fehler ? kFehlerStatus : 0;
    }
    Quellen = Portquellen(befehl.Com1, befehl.Com2);
    return std::nullopt;
}

}  // namespace linkwart::win
