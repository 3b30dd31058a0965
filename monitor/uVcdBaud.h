#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace linkwart {

// The rate when neither the user nor the recording names one.
inline constexpr std::int32_t kVorgabeBaud = 100;

// The rate a recording was made at, as the monitor writes it into the VCD
// header ("$comment Baud 100 $end"), so that decoding it needs no --baud.
std::string BaudKommentar(std::int32_t Baud);

// The rate from a VCD header, if it names a usable one; reads no further
// than $enddefinitions.
std::optional<std::int32_t> LiesBaudAusVcd(std::istream& Quelle);
// From a regular file only (not a FIFO).
std::optional<std::int32_t> LiesBaudAusVcdDatei(const std::string& Pfad);

}  // namespace linkwart
