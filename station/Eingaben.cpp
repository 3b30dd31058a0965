/*
 * Holds the limits of the number fields in one place, so that the check in Feldwert and the
 * message from KeinFeldwert quote the same range. It also turns a rate into the one its bit time
 * gives, and the end of a sending into words.
 */
#include "Eingaben.h"

#include "Meldungen.h"
#include "SysUtils.h"
#include "uRahmen.h"

namespace linkwart {
namespace {

std::int32_t Kleinste(TPortFeld Feld) { return Feld == TPortFeld::Baud ? 1 : 0; }
std::int32_t Groesste(TPortFeld Feld) { return Feld == TPortFeld::Baud ? kHoechsteBaud : kHoechsteAdresse; }

}  // namespace

const char* Feldname(TPortFeld Feld) {
    switch (Feld) {
        case TPortFeld::Baud:
            return kFeldBaud;
        case TPortFeld::EigeneAdresse:
            return kFeldEigene;
        case TPortFeld::ZielAdresse:
            break;
    }
    return kFeldZiel;
}

// Text that StrToInt rejects and a number out of range give the same empty result, so a caller
// needs no handler of its own.
std::optional<std::int32_t> Feldwert(TPortFeld Feld, const std::string& Text) {
    std::int32_t zahl = 0;
    try {
        zahl = StrToInt(Text);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
    if (zahl < Kleinste(Feld) || zahl > Groesste(Feld)) {
        return std::nullopt;
    }
    return zahl;
}

std::string KeinFeldwert(TPortFeld Feld, const std::string& Text) {
    return KeineZahlVonBis(Feldname(Feld), Text, Kleinste(Feld), Groesste(Feld));
}

std::int32_t WirklicheBaud(std::int32_t Baud) {
    // A rate for which Bitzeit gives nothing counts as 1 ms, which makes the result 1000.
    const int bitzeit = Bitzeit(Baud).value_or(1);
    return (2000 / bitzeit + 1) / 2;  // 1000 / bit time, halves up: 6 ms is 167
}

std::string BitzeitAnzeige(std::int32_t Baud) {
    return BitzeitText(Bitzeit(Baud).value_or(1), Baud, WirklicheBaud(Baud));
}

std::string SendeEndeMeldung(TSendeEnde Ende) {
    switch (Ende) {
        case TSendeEnde::LeitungBelegt:
            return LeitungBelegt();
        case TSendeEnde::KeinDurchkommen:
            return KeinDurchkommen();
        default:
            return {};
    }
}

}  // namespace linkwart
