#pragma once

#include <string>

#include "mTNetzHW.h"

namespace linkwart::test {

// Two stations with `device` open, each noting what it told its user:
// stations[0] sends, stations[1] receives.
struct StationPair {
    explicit StationPair(const std::string& device) {
        for (int i = 0; i < 2; ++i) {
            stations[i].SetOnFehler([this, i](int fehler) { said[i] += std::to_string(fehler) + ";"; });
            stations[i].Oeffne(device);
        }
    }
    StationPair(const StationPair&) = delete;
    StationPair& operator=(const StationPair&) = delete;

    // "sender:<errors> receiver:<errors>"
    std::string Said() const { return "sender:" + said[0] + " receiver:" + said[1]; }

    TNetzHW stations[2];
    std::string said[2];
};

}  // namespace linkwart::test
