// Stations that share one virtual line in real time, each a process of its
// own, as PCs on a diode bus in a classroom. A long test (36 s) of processes
// whose code the manual-clock collision tests already run under the
// sanitizers: it runs in the plain build only.
#include "LineName.h"
#include "Listener.h"
#include "mTNetzHW.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace linkwart {
namespace {

using namespace std::chrono_literals;
using test::Listener;

// Three stations (processes) that listen before sending and give way press
// "sende Text" at once: every receiver shows each text whole, one after the
// other, every character intact (150 frames: 36 s at rate 100; the
// benchmark sends twice as many). A station
// the machine holds up inside a frame spoils it and sends it again, so a
// damaged frame may stand between two characters, never instead of one.
TEST(RealTime, ThreeStationsSendingAtOnceTakeTurns) {
    test::UniqueLine line;
    const std::string device = line.Device();
    const std::string alphabets[] = {"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0123456789"};
    std::vector<std::string> texts;
    for (const std::string& alphabet : alphabets) {
        std::string text;
        while (text.size() < 50) {
            text += alphabet[text.size() % alphabet.size()];
        }
        texts.push_back(text);
    }
    std::vector<std::unique_ptr<TNetzHW>> netze;
    std::vector<std::unique_ptr<Listener>> listeners;
    for (int i = 0; i < 3; ++i) {
        netze.push_back(std::make_unique<TNetzHW>());
        netze.back()->Oeffne(device);
        listeners.push_back(std::make_unique<Listener>(*netze.back(), 100, static_cast<std::uint8_t>(i + 1)));
    }
    std::vector<pid_t> stations;
    for (int i = 0; i < 3; ++i) {
        const std::string source = std::to_string(i + 1);
        const char* args[] = {LINKWART_STATION, "--vermeiden", device.c_str(), "100", "15", source.c_str(),
                              texts[static_cast<std::size_t>(i)].c_str(), nullptr};
        pid_t station = 0;
        ASSERT_EQ(posix_spawn(&station, LINKWART_STATION, nullptr, nullptr, const_cast<char**>(args), environ), 0);
        stations.push_back(station);
    }
    for (const pid_t station : stations) {
        int status = 0;
        waitpid(station, &status, 0);
        EXPECT_EQ(status, 0) << "a station gave up";
    }
    for (const auto& listener : listeners) {
        // A frame spoilt and sent again makes one frame more than characters.
        listener->WaitForFrames(150, 10s);
        listener->WaitForQuiet(1s);
        std::string received;
        std::string intact;
        for (const std::string& frame : listener->Texts()) {
            received += frame;
            intact += frame.size() == 1 ? frame : "";
        }
        // The three texts, whole, in some order.
        std::vector<std::size_t> order = {0, 1, 2};
        bool whole = false;
        do {
            whole = whole || intact == texts[order[0]] + texts[order[1]] + texts[order[2]];
        } while (std::next_permutation(order.begin(), order.end()));
        EXPECT_TRUE(whole) << received;
    }
}

}  // namespace
}  // namespace linkwart
