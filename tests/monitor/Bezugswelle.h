#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "uDekoder.h"

namespace linkwart::test {

// Line waveforms built straight from the frame format, for checking the
// decoder against something it did not compute itself. A wave starts with
// the line at 0; later entries are changes.
using Welle = std::vector<TPegelwechsel>;



// One character as a station puts it on the line.
struct Gesendet {
    std::int64_t StartNs;
    std::uint8_t Ziel, Quelle, Zeichen;
    int Pruefsumme = -1;  // -1: the right check value
};

// The 24 levels of a character: start bit, destination, source, data and
// check value, each heaviest bit first, then three bit times of 0.
std::vector<bool> Zeichenpegel(const Gesendet& g);

// The characters on an otherwise idle line, each bit `BitzeitNs` long.
Welle Sende(const std::vector<Gesendet>& Zeichen, std::int64_t BitzeitNs);

// `Text` sent to 15 from 3, the next character `AbstandBits` bit times after
// the previous one began, the first after `VorlaufBits` of rest.
std::vector<Gesendet> Textzeichen(const std::string& Text, std::int64_t BitzeitNs, double AbstandBits = 24,
                                  int VorlaufBits = 10);

Welle Oder(const Welle& a, const Welle& b);
Welle Umgekehrt(const Welle& w, std::int64_t Von, std::int64_t Bis);  // level inverted in [Von, Bis)
Welle Zusammengefasst(const Welle& w);                                // repeats dropped

// `w` with its record begun kRuheVorherBits bit times earlier, as one begun on
// an idle line: its first frame follows more rest than a text holds inside,
// so a receiver knows it for a start.
inline constexpr std::int64_t kRuheVorherBits = 30;
Welle NachRuhe(Welle w, std::int64_t BitzeitNs);

}  // namespace linkwart::test
