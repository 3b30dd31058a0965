#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include "WaitFor.h"
#include "mTNetzHW.h"

namespace linkwart::test {

// Two stations with `device` open, each noting what it told its user:
// stations[0] sends, stations[1] receives.
struct StationPair {
    explicit StationPair(const std::string& device) {
        for (int i = 0; i < 2; ++i) {
            stations[i].SetOnFehler([this, i](int fehler) {
                said[i] += std::to_string(fehler) + ";";
                sayings.fetch_add(1);
            });
            stations[i].Oeffne(device);
        }
    }
    StationPair(const StationPair&) = delete;
    StationPair& operator=(const StationPair&) = delete;

    // "sender:<errors> receiver:<errors>"; read once the stations' threads are done.
    std::string Said() const { return "sender:" + said[0] + " receiver:" + said[1]; }
    // Waits until the stations together said `count` things, or `most` passed.
    void WaitForSayings(int count, std::chrono::milliseconds most) const {
        WaitFor([this, count] { return sayings.load() >= count; }, most);
    }

    TNetzHW stations[2];
    std::string said[2];
    std::atomic<int> sayings{0};
};

}  // namespace linkwart::test
