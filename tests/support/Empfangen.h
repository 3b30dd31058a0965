#pragma once

#include <string>

#include "uRahmen.h"

namespace linkwart::test {

// The frame behind a receiver's text as tests write it: "" an intact frame
// for another station, "c" one for this station, "c~" a damaged one.
inline TEmpfangenerRahmen Empfangen(const std::string& Text) {
    TEmpfangenerRahmen rahmen;
    rahmen.Zeichen = Text.empty() ? 0 : static_cast<std::uint8_t>(Text[0]);
    rahmen.Intakt = Text.size() != 2;
    rahmen.FuerStation = Text.size() == 1;
    return rahmen;
}

}  // namespace linkwart::test
