#include "Eingaben.h"

#include "Meldungen.h"
#include "SysUtils.h"
#include "uRahmen.h"

namespace linkwart {

std::int32_t Zahl(const std::string& text, const char* feld) {
    try {
        return StrToInt(text);
    } catch (const EConvertError& fehler) {
        throw EConvertError(std::string(feld) + ": " + fehler.what());
    }
}

std::uint8_t Adresse(const std::string& text, const char* feld) { return static_cast<std::uint8_t>(Zahl(text, feld)); }

std::int32_t Baud(const std::string& text) {
    const std::int32_t baud = Zahl(text, kFeldBaud);
    if (!Bitzeit(baud)) {
        throw EBaudrate(BaudNichtVerwendbar(baud));
    }
    return baud;
}

TSendeWerte SendeWerte(const std::string& Baudtext, const std::string& ZAdrText, const std::string& EAdrText,
                       bool Vermeiden) {
    TSendeWerte werte;
    werte.Baud = Baud(Baudtext);
    werte.ZAdr = Adresse(ZAdrText, kFeldZiel);
    werte.EAdr = Adresse(EAdrText, kFeldEigene);
    werte.Vermeiden = Vermeiden;
    return werte;
}

std::string SendeEndeMeldung(TSendeEnde Ende) {
    switch (Ende) {
        case TSendeEnde::LeitungBelegt:
            return "Leitung belegt: die Leitung steht dauernd auf 1, der Text wurde nicht gesendet.";
        case TSendeEnde::KeinDurchkommen:
            return "Der Text wurde abgebrochen: andere Stationen belegten die Leitung bei jedem Versuch.";
        default:
            return {};
    }
}

}  // namespace linkwart
