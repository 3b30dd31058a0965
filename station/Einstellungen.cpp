/*
 * Maps each setting to a text key in the store, such as "Com1/Baud", and keeps no copy, so every
 * read asks the store again. Port fields are saved without a check; Portwert applies Feldwert when
 * they are read back. Saving and loading meet only in the key, so changing one loses what was
 * saved under it.
 */
#include "Einstellungen.h"

#include "Eingaben.h"

namespace linkwart {
namespace {

std::string Schluessel(int nr) { return "Com" + std::to_string(nr) + "/Geraet"; }

std::string Schluessel(int nr, TPortFeld feld) {
    const char* name = feld == TPortFeld::Baud            ? "Baud"
                       : feld == TPortFeld::EigeneAdresse ? "EigeneAdresse"
                                                          : "ZielAdresse";
    return "Com" + std::to_string(nr) + "/" + name;
}

const std::string kVermeiden = "Senden/KollisionenVermeiden";

}  // namespace

void TEinstellungen::LadeGewaehlteGeraete(TPortQuellen& Quellen) const {
    for (std::size_t i = 0; i < Quellen.size(); ++i) {
        // Index 0 is port 1. An empty saved text counts as no choice and leaves the source as it
        // was.
        const std::optional<std::string> geraet = FSpeicher.Lies(Schluessel(static_cast<int>(i) + 1));
        if (geraet && !geraet->empty()) {
            Quellen[i].chosen = *geraet;
        }
    }
}

void TEinstellungen::SpeichereGewaehltesGeraet(int Nr, const std::string& Geraet) {
    FSpeicher.Schreibe(Schluessel(Nr), Geraet);
}

std::string TEinstellungen::GespeicherterWert(int Nr, TPortFeld Feld) const {
    return FSpeicher.Lies(Schluessel(Nr, Feld)).value_or(std::string());
}

std::optional<std::string> TEinstellungen::Portwert(int Nr, TPortFeld Feld) const {
    const std::string wert = GespeicherterWert(Nr, Feld);
    return Feldwert(Feld, wert) ? std::optional{wert} : std::nullopt;
}

// Kept without the blanks around it, which a field's number ignores anyway.
void TEinstellungen::SpeichereWert(int Nr, TPortFeld Feld, const std::string& Wert) {
    const char* const leer = " \t\r\n\v\f";
    const std::size_t anfang = Wert.find_first_not_of(leer);
    // Blank text is stored as empty; without that case substr would throw. For " 96 " the start is
    // 1 and the last kept index 2, so two characters remain.
    const std::string kern = anfang == std::string::npos ? "" : Wert.substr(anfang, Wert.find_last_not_of(leer) + 1 - anfang);
    FSpeicher.Schreibe(Schluessel(Nr, Feld), kern);
}

// As QSettings reads a flag back: "false", "0" and an empty text are off.
bool TEinstellungen::KollisionenVermeiden() const {
    const std::optional<std::string> wert = FSpeicher.Lies(kVermeiden);
    if (!wert) {
        return true;
    }
    std::string klein;
    // Only ASCII letters are lowered, whatever the locale: "FALSE" is off, while any other text,
    // even "no", is on.
    for (const char c : *wert) {
        klein += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return !(klein.empty() || klein == "0" || klein == "false");
}

void TEinstellungen::SpeichereKollisionenVermeiden(bool An) { FSpeicher.Schreibe(kVermeiden, An ? "true" : "false"); }

}  // namespace linkwart
