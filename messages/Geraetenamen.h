#pragma once

#include <string>
#include <string_view>

namespace linkwart {

// How a user names a port's device: "sim:NAME" is the virtual line NAME,
// anything else a serial device. Every layer reads a device name by this one
// rule: the sentences about a device as well as the platform that opens it.
inline constexpr std::string_view kVirtuellPraefix = "sim:";

inline bool IstVirtuelleLeitung(std::string_view Geraet) {
    return Geraet.substr(0, kVirtuellPraefix.size()) == kVirtuellPraefix;
}

// NAME of "sim:NAME".
inline std::string LeitungsName(std::string_view Geraet) { return std::string(Geraet.substr(kVirtuellPraefix.size())); }

}  // namespace linkwart
