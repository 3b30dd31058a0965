#pragma once

#include <QString>
#include <cstdint>

namespace linkwart {

// A byte from the line as readable plain text: its Windows-1252 character,
// control bytes and the blanks as their Unicode pictures (␀, ␍, ␠, ␣, ␡)
// and bytes without a visible character as �, so that nothing it shows is
// invisible, breaks a line or is taken as markup.
QString LesbaresZeichen(std::uint8_t byte);

// "0x41"
QString Hex(std::uint8_t byte);

// Character and hex together, as the frame table and the waveform show it: "A 0x41".
QString ZeichenUndHex(std::uint8_t byte);

}  // namespace linkwart
