/*
 * Packs a character, its addresses and its check value into frame bits, unpacks them again, and
 * decides what a received frame adds to a station's text. On the receiving side LiesRahmen
 * supplies the fields, Empfange settles damage and address once, and EmpfangenerText only turns
 * that verdict into characters. The functions share no state, but BildeRahmen and LiesRahmen must
 * keep the same field positions.
 */
#include "uRahmen.h"

#include "uUtil.h"

namespace linkwart {
namespace {

constexpr int kAdresseBreite = 4;
constexpr int kZeichenBreite = 8;

// Writes the low `width` bits of `value` into bits first..first+width-1, heaviest first.
void SchreibeFeld(TRahmenBits& bits, int first, int width, unsigned value) {
    for (int k = 0; k < width; ++k) {
        bits[first + k] = ((value >> (width - 1 - k)) & 1U) != 0;
    }
}

// The first bit read ends up heaviest: 1, 0, 1, 1 builds 1, 2, 5, 11. A field wider than 8 bits
// would lose its top in the return type.
std::uint8_t LiesFeld(const TRahmenBits& bits, int first, int width) {
    unsigned value = 0;
    for (int k = 0; k < width; ++k) {
        value = (value << 1) | (bits[first + k] ? 1U : 0U);
    }
    return static_cast<std::uint8_t>(value);
}

}  // namespace

std::uint16_t Pruefwort(std::uint8_t ZAdr, std::uint8_t QAdr, std::uint8_t Zeichen) {
    const unsigned adressen = (ZAdr & 15U) * 16U + (QAdr & 15U);
    return static_cast<std::uint16_t>(adressen * 256U + Zeichen);
}

TRahmenBits BildeRahmen(std::uint8_t ZAdr, std::uint8_t QAdr, std::uint8_t Zeichen, std::uint8_t Pruefsumme) {
    TRahmenBits bits{};
    SchreibeFeld(bits, 1, kAdresseBreite, ZAdr);
    SchreibeFeld(bits, 5, kAdresseBreite, QAdr);
    SchreibeFeld(bits, 9, kZeichenBreite, Zeichen);
    SchreibeFeld(bits, 17, kAdresseBreite, Pruefsumme);
    return bits;
}

TRahmen LiesRahmen(const TRahmenBits& Bits) {
    TRahmen rahmen;
    rahmen.ZAdr = LiesFeld(Bits, 1, kAdresseBreite);
    rahmen.QAdr = LiesFeld(Bits, 5, kAdresseBreite);
    rahmen.Zeichen = LiesFeld(Bits, 9, kZeichenBreite);
    rahmen.Pruefsumme = LiesFeld(Bits, 17, kAdresseBreite);
    return rahmen;
}

bool PruefsummeOK(const TRahmen& Rahmen) {
    return BerechneCRC(Pruefwort(Rahmen.ZAdr, Rahmen.QAdr, Rahmen.Zeichen)) == Rahmen.Pruefsumme;
}

bool FuerStation(const TRahmen& Rahmen, std::uint8_t EAdr) {
    return Rahmen.ZAdr == EAdr || Rahmen.ZAdr == kAlleStationen;
}

TEmpfangenerRahmen Empfange(const TRahmen& Rahmen, std::uint8_t EAdr, bool PuenktlichGelesen) {
    TEmpfangenerRahmen empfangen;
    empfangen.Zeichen = Rahmen.Zeichen;
    empfangen.Intakt = PuenktlichGelesen && PruefsummeOK(Rahmen);
    // A damaged frame counts as meant for no station, since its address bits may be the wrong
    // ones.
    empfangen.FuerStation = empfangen.Intakt && FuerStation(Rahmen, EAdr);
    return empfangen;
}

std::string EmpfangenerText(const TEmpfangenerRahmen& Rahmen) {
    const char zeichen = static_cast<char>(Rahmen.Zeichen);
    if (!Rahmen.Intakt) {
        // Braces make a string of these two characters; parentheses would take the first as a
        // repeat count for '~'.
        return std::string{zeichen, '~'};
    }
    return Rahmen.FuerStation ? std::string(1, zeichen) : std::string{};
}

std::string EmpfangenerText(const TRahmen& Rahmen, std::uint8_t EAdr, bool PuenktlichGelesen) {
    return EmpfangenerText(Empfange(Rahmen, EAdr, PuenktlichGelesen));
}

std::optional<int> Bitzeit(std::int32_t Baud) {
    if (Baud <= 0) {
        return std::nullopt;
    }
    // 400 baud gives quotient 2 and a doubled rest of 400, an exact half that stays at the even 2;
    // 600 gives 1 and 800, which rounds up to 2.
    const std::int32_t quotient = 1000 / Baud;
    const std::int32_t twiceRest = 2 * (1000 % Baud);
    const bool roundUp = twiceRest > Baud || (twiceRest == Baud && quotient % 2 != 0);
    const std::int32_t ms = quotient + (roundUp ? 1 : 0);
    // 1999 baud still rounds up to 1, while 2000 is an exact half and falls to the even 0.
    if (ms <= 0) {
        return std::nullopt;
    }
    return ms;
}

std::optional<std::int64_t> BitzeitNs(std::int32_t Baud) {
    if (const std::optional<int> ms = Bitzeit(Baud)) {
        return std::int64_t{*ms} * 1'000'000;
    }
    return std::nullopt;
}

}  // namespace linkwart
