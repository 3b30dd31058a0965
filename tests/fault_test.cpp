// Faults a classroom line produces, on a manual clock: whatever happened
// before, a text sent alone after one quiet character time arrives intact.
#include "Workers.h"

#include <gtest/gtest.h>

#include <random>

namespace linkwart {
namespace {

using namespace test;

const Clock::Time kFault = Ms(1000);  // when the disturbance begins
const Clock::Time kQuiet = Ms(240);   // one character time at rate 100

Waveform Sent(const std::string& text, Clock::Time at, std::uint8_t zAdr = 3, std::uint8_t eAdr = 7) {
    return Shifted(RunSender({text, 100, zAdr, eAdr, {}}).Wave(), at);
}

Waveform Pulse(Clock::Time from, Clock::Time length) { return {{from, true}, {from + length, false}}; }

// Levels held for random times between 0.5 and 30 ms, from a fixed seed.
Waveform Noise(Clock::Time from, Clock::Time length, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> micros(500, 30000);
    Waveform wave;
    bool level = true;
    for (Clock::Time at = from; at < from + length; at += std::chrono::microseconds{micros(random)}) {
        wave.push_back({at, level});
        level = !level;
    }
    wave.push_back({from + length, false});
    return Folded(wave);
}

Clock::Time End(const Waveform& wave) { return wave.empty() ? Clock::Time{0} : wave.back().at; }

struct Fault {
    const char* name;
    Waveform wave;
};

// What the receiver shows for `fault` followed by "Hallo" sent alone.
std::vector<std::string> ReceivedAfter(const Waveform& fault) {
    const Waveform clean = Sent("Hallo", End(fault) + kQuiet);
    return RunReceiver({Ored(fault, clean), 100, 3, {}, {}, {}}).texts;
}

TEST(Faults, TheReceiverFindsTheNextTextAfterEveryFault) {
    const Waveform frame = Sent("W", kFault);
    const Fault faults[] = {
        {"start bit lost", Inverted(frame, kFault, kFault + Ms(10))},
        {"glitch on the idle line", Pulse(kFault, Ms(1))},
        {"glitch inside a bit", Inverted(frame, kFault + Ms(92), kFault + Ms(93))},
        {"glitches one after another", Ored(Pulse(kFault, Ms(2)), Pulse(kFault + Ms(37), Ms(3)))},
        {"line held at 1", Pulse(kFault, Ms(1000))},
        {"noise", Noise(kFault, Ms(3000), 1)},
        {"other noise", Noise(kFault, Ms(3000), 2)},
        {"collision", Ored(Sent("Hallo", kFault, 3, 5), Sent("Welt", kFault + Ms(3), 3, 9))},
    };
    const std::vector<std::string> hallo{"H", "a", "l", "l", "o"};
    for (const Fault& fault : faults) {
        const std::vector<std::string> texts = ReceivedAfter(fault.wave);
        ASSERT_GE(texts.size(), hallo.size()) << fault.name;
        EXPECT_EQ(std::vector<std::string>(texts.end() - 5, texts.end()), hallo) << fault.name;
    }
}

// Held for four frames' sampling time (4 x 22.5 bit times): four frames of
// all ones, each seen the moment the one before was decided.
TEST(Faults, ALineHeldAtOneShowsCharacter255DamagedUntilItDrops) {
    const std::vector<std::string> texts = ReceivedAfter(Pulse(kFault, Ms(900)));
    const std::vector<std::string> expected{"\xFF~", "\xFF~", "\xFF~", "\xFF~", "H", "a", "l", "l", "o"};
    EXPECT_EQ(texts, expected);
}

// Two stations at once: the line carries the OR of their frames. The 4-bit
// check value lets about one such mix in sixteen pass: 'l' from station 5
// over 't' from station 9 reads as an intact '|' from station 13. The fifth
// frame is alone on the line again.
TEST(Faults, CollidingStationsShowDamagedFrames) {
    const Waveform collision = Ored(Sent("Hallo", kFault, 3, 5), Sent("Welt", kFault + Ms(3), 3, 9));
    const std::vector<std::string> texts = RunReceiver({collision, 100, 3, {}, {}, {}}).texts;
    ASSERT_EQ(texts.size(), 5U);
    EXPECT_EQ(texts[0].back(), '~');  // the starts 0.3 bit times apart: either phase may be read
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 1, texts.end()), (std::vector<std::string>{"e~", "l~", "|", "o"}));
}

}  // namespace
}  // namespace linkwart
