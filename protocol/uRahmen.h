#pragma once

#include <array>
#include <chrono>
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

// ((destination * 16 + source) mod 256) * 256 + data, in 16 bits. The sender
// passes its stored addresses, so values above 15 reach the word as they are.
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

// A frame's timing in microseconds, for a bit time of `Bitzeit` ms, so that
// every rate samples each bit in its middle.
using TMikros = std::chrono::microseconds;

// The receiver's looks at the line, numbered from the start edge it saw:
// look 0 confirms the start in its middle, looks 1 to 20 are the frame bits,
// 21 and 22 the first two bits of the gap; the last is the decision.
inline constexpr int kBestaetigung = 0;
inline constexpr int kErsteLuecke = kRahmenBits + 1;
inline constexpr int kEntscheidung = kRahmenBits + 2;

// Look i comes i + 1/2 bit times after the start edge.
TMikros Blickmoment(int Bitzeit, int Blick);

// How late a look may come and still read its own bit: half a bit time,
// less how late the start edge itself may have been noticed.
TMikros Spielraum(int Bitzeit, TMikros Unsicherheit);

// How often a port that cannot report changes is polled: an eighth of a
// bit, so a start is noticed at most that late.
TMikros Abfrageintervall(int Bitzeit);

// The rest a receiver that lost step wants before it believes a start bit:
// more than the two bit times of 0 a frame holds at the head of its
// addresses, not more than the three of every gap. Where the line told when
// the rest began (Genau), halfway between; where the receiver only knows
// when it first saw the rest, which may be up to a bit time after it began,
// just above two bit times.
TMikros Mindestruhe(int Bitzeit, bool Genau);

// A sender on time changes the line only where one bit ends and the next
// begins: true when a change `Abstand` after the start edge lies within a
// quarter of a bit time of such a boundary. A change further off comes from
// a sender that was held up, or from noise; the middle of each bit leaves
// the quarter on either side for ordinary lateness.
bool AufBitraster(std::chrono::nanoseconds Abstand, int Bitzeit);

// A character's time on the line: 24 bit times.
TMikros Zeichenzeit(int Bitzeit);

// A sender that goes on with its text starts each frame a whole number of
// character times after the last: true when `Abstand` since a start lies
// within half a bit time of that raster.
bool AufZeichenraster(std::chrono::nanoseconds Abstand, int Bitzeit);

}  // namespace linkwart
