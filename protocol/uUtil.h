#pragma once

#include <cstdint>

namespace linkwart {

// The 4-bit check value of a frame: the CRC with generator x^4 + x + 1 of the
// 16-bit check word, most significant bit first, initial remainder 0, no
// reflection, no final xor. Pure; any thread may call it.
std::uint8_t BerechneCRC(std::uint16_t Wort);

}  // namespace linkwart
