#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace linkwart {

// A frame on the line: start bit, 20 frame bits, then a gap.
inline constexpr int kRahmenBits = 20;
inline constexpr int kLueckeBits = 3;
inline constexpr int kZeichenBits = 1 + kRahmenBits + kLueckeBits;  // a character's time on the line
inline constexpr std::uint8_t kAlleStationen = 15;

// Frame bits in the order they travel, indexed 1 to 20; index 0 is unused.
using TRahmenBits = std::array<bool, kRahmenBits + 1>;

// The four fields of a frame as a receiver decodes them.
struct TRahmen {
    std::uint8_t ZAdr = 0;
    std::uint8_t QAdr = 0;
    std::uint8_t Zeichen = 0;
    std::uint8_t Pruefsumme = 0;
};

// (destination * 16 + source) * 256 + data, in 16 bits, of the addresses as
// the line carries them (their low four bits): a larger stored address
// would otherwise reach the check value but not the line, and every frame
// would arrive damaged.
std::uint16_t Pruefwort(std::uint8_t ZAdr, std::uint8_t QAdr, std::uint8_t Zeichen);

// Bits 1-4 destination, 5-8 source, 9-16 data, 17-20 check value, each most
// significant bit first; only the low four bits of addresses and check value
// are sent.
TRahmenBits BildeRahmen(std::uint8_t ZAdr, std::uint8_t QAdr, std::uint8_t Zeichen, std::uint8_t Pruefsumme);

TRahmen LiesRahmen(const TRahmenBits& Bits);

// The check value carried by the frame matches the one recomputed from it.
bool PruefsummeOK(const TRahmen& Rahmen);

// An intact frame is meant for the station with address EAdr.
bool FuerStation(const TRahmen& Rahmen, std::uint8_t EAdr);

// One frame as a station's window receives it, handed on beside the text it
// contributes, so that no window has to read "c~" back.
struct TEmpfangenerRahmen {
    std::uint8_t Zeichen = 0;
    bool Intakt = false;       // passed every check the receiver makes
    bool FuerStation = false;  // intact, and for this station or for every station
};

// The frame `Rahmen` as the station with address EAdr receives it; a frame
// not sampled on time is not intact (see EmpfangenerText).
TEmpfangenerRahmen Empfange(const TRahmen& Rahmen, std::uint8_t EAdr, bool PuenktlichGelesen = true);

// What a received frame contributes to the text: its character, nothing, or
// its character and '~' (the rule below).
std::string EmpfangenerText(const TEmpfangenerRahmen& Rahmen);

// What a frame contributes to the received text: its character when intact
// and meant for EAdr, nothing when intact and for another station, and the
// character followed by '~' when damaged, whatever its addresses.
// A frame the receiver did not sample on time counts as damaged even when
// its check value matches: its bits may belong to neighbouring bit times,
// and a 4-bit check lets one such mix in sixteen pass.
std::string EmpfangenerText(const TRahmen& Rahmen, std::uint8_t EAdr, bool PuenktlichGelesen = true);

// Bit time in milliseconds: round(1000 / rate), halves to even. Empty for
// rates whose bit time is not usable: 0 or less, or rounding to 0 (2000 and more).
std::optional<int> Bitzeit(std::int32_t Baud);

// The same in nanoseconds, the unit of every recorded change.
std::optional<std::int64_t> BitzeitNs(std::int32_t Baud);

// How often a reader reads a port that cannot tell of its changes while
// frames pass: an edge is then dated within half of a bit over this.
inline constexpr int kLesungenJeBit = 8;

}  // namespace linkwart
