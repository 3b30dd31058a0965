#include "Befehlszeile.h"

#include <algorithm>

#include "Befehlszeilentexte.h"
#include "LinkwartVersion.h"

namespace linkwart {
namespace {

constexpr int kFehlerStatus = 2;

// What the arguments hold, before it is read for its meaning.
struct TGelesen {
    std::vector<std::string> gesetzt;  // each option given, by its last name ("help")
    std::string com1, com2;
    std::string unbekannt;  // the first unknown option, as typed
    std::string fehler;     // the first value missing or given where none belongs
    std::vector<std::string> argumente;
};

// Characters, not bytes, so that "Gerät" lines up.
std::size_t Breite(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string MitStrichen(const std::string& name) { return (name.size() == 1 ? "-" : "--") + name; }

// "--com1 <Gerät>": the option as the help shows it.
std::string Schreibweise(const TOptionstext& o) {
    return MitStrichen(o.Namen.back()) + (o.Wert.empty() ? "" : " <" + o.Wert + ">");
}

std::string Hilfetext() {
    const std::vector<TOptionstext> optionen = Befehlszeilenoptionen();
    std::vector<std::string> links;
    std::size_t breite = 0;
    for (const TOptionstext& o : optionen) {
        std::string namen;
        for (const std::string& name : o.Namen) {
            namen += (namen.empty() ? "" : ", ") + MitStrichen(name);
        }
        links.push_back(namen + (o.Wert.empty() ? "" : " <" + o.Wert + ">"));
        breite = std::max(breite, Breite(links.back()));
    }
    std::string text = Setze(kAufruf, Programmname()) + " " + kOptionenPlatzhalter + "\n" + Programmbeschreibung() +
                       "\n" + kOptionenTitel + "\n";
    for (std::size_t i = 0; i < optionen.size(); ++i) {
        text += "  " + links[i] + std::string(breite - Breite(links[i]) + 2, ' ') + optionen[i].Beschreibung + "\n";
    }
    return text;
}

const TOptionstext* Finde(const std::vector<TOptionstext>& optionen, const std::string& name) {
    const auto o = std::find_if(optionen.begin(), optionen.end(), [&](const TOptionstext& o) {
        return std::find(o.Namen.begin(), o.Namen.end(), name) != o.Namen.end();
    });
    return o == optionen.end() ? nullptr : &*o;
}

// One option given as `name` (without dashes), typed as `typ`, its value
// after '=' in `wert`; a value of its own is taken from the argument after
// `i`, which then moves past it.
void Nimm(TGelesen& g, const std::string& name, const std::string& typ, std::optional<std::string> wert,
          const std::vector<std::string>& a, std::size_t& i) {
    const std::vector<TOptionstext> optionen = Befehlszeilenoptionen();
    const TOptionstext* o = Finde(optionen, name);
    if (o == nullptr) {
        g.unbekannt = g.unbekannt.empty() ? typ : g.unbekannt;
        return;
    }
    if (o->Wert.empty() && wert) {
        g.fehler = g.fehler.empty() ? Setze(kUnerwarteterWert, typ) : g.fehler;
        return;
    }
    if (!o->Wert.empty() && !wert && i + 1 < a.size()) {
        wert = a[++i];
    }
    if (!o->Wert.empty() && (!wert || wert->empty())) {
        g.fehler = g.fehler.empty() ? Setze(kFehlenderWert, typ, Schreibweise(*o)) : g.fehler;
        return;
    }
    g.gesetzt.push_back(o->Namen.back());
    if (wert) {
        (o->Namen.back() == "com1" ? g.com1 : g.com2) = *wert;
    }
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
            const std::string name = s.substr(2, gleich == std::string::npos ? std::string::npos : gleich - 2);
            const std::optional<std::string> wert =
                gleich == std::string::npos ? std::nullopt : std::optional{s.substr(gleich + 1)};
            Nimm(g, name, "--" + name, wert, a, i);
        } else {
            // Flags may stand together ("-hv"); none of the short options takes a value.
            for (std::size_t k = 1; k < s.size(); ++k) {
                std::size_t ohneWert = a.size();
                Nimm(g, s.substr(k, 1), "-" + s.substr(k, 1), std::nullopt, a, ohneWert);
            }
        }
    }
    return g;
}

bool Gesetzt(const TGelesen& g, const std::string& name) {
    return std::find(g.gesetzt.begin(), g.gesetzt.end(), name) != g.gesetzt.end();
}

Befehlszeile Fehler(const std::string& meldung) {
    return {Befehlszeile::Aktion::Fehler, Befehlszeilenfehler(Programmname(), meldung), {}, {}};
}

}  // namespace

// A mistake anywhere counts before help and version, so that a script never
// takes a mistyped call for a working one.
Befehlszeile LiesBefehlszeile(const std::vector<std::string>& Argumente) {
    const TGelesen g = Parse(Argumente);
    if (!g.unbekannt.empty()) {
        return Fehler(Setze(kUnbekannteOption, g.unbekannt));
    }
    if (!g.fehler.empty()) {
        return Fehler(g.fehler);
    }
    if (Gesetzt(g, "help")) {
        return {Befehlszeile::Aktion::Hilfe, Hilfetext(), {}, {}};
    }
    if (Gesetzt(g, "version")) {
        return {Befehlszeile::Aktion::Version, "linkwart3 " LINKWART_VERSION "\n", {}, {}};
    }
    if (!g.argumente.empty()) {
        return Fehler(Setze(kUnerwartetesArgument, g.argumente.front()));
    }
    return {Befehlszeile::Aktion::Starten, {}, g.com1, g.com2};
}

std::optional<int> ErledigeBefehlszeile(const std::vector<std::string>& Argumente, TPortQuellen& Quellen,
                                        const TBefehlszeilenausgabe& Ausgabe) {
    const Befehlszeile befehl = LiesBefehlszeile(Argumente);
    if (befehl.Was != Befehlszeile::Aktion::Starten) {
        const bool fehler = befehl.Was == Befehlszeile::Aktion::Fehler;
        Ausgabe(befehl.Ausgabe, fehler);
        return fehler ? kFehlerStatus : 0;
    }
    Quellen = Portquellen(befehl.Com1, befehl.Com2);
    return std::nullopt;
}

}  // namespace linkwart
