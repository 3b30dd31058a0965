// Faults a classroom line produces, on a manual clock: whatever happened
// before, a text sent alone after one quiet character time arrives intact.
#include "Workers.h"

#include <gtest/gtest.h>

#include <optional>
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

// A line held at 1 shows frames of all ones, damaged, each seen the moment
// the one before was decided, for as long as it is held: from rest, after a
// frame whose gap was not at rest (while the receiver hunts), and, held for
// four frames' sampling time (4 x 22.5 bit times), exactly four before the
// next text. A drop inside a frame cuts it, damaged.
TEST(Faults, ALineHeldAtOneShowsCharacter255DamagedUntilItDrops) {
    struct Fall {
        const char* name;
        Waveform wave;
        bool changeTimes = false;
        std::optional<Clock::Time> until = std::nullopt;
        std::vector<std::string> vorher = {};  // the frames before the first of all ones
        std::size_t mindestens = 0;            // frames of all ones, at least
        bool geschnitten = false;              // a frame the drop cuts follows them
        std::vector<std::string> danach = {};  // the frames after, all of them
    };
    const std::string einsen = "\xFF~";
    const Waveform haengt = {{kFault + Ms(210), true}, {kFault + Ms(220), false}, {kFault + Ms(230), true},
                             {kFault + Ms(1230), false}};  // a gap not at rest, then 1 for a second
    const Waveform vierRahmen = Pulse(kFault, Ms(900));
    const Fall faelle[] = {
        // Three frames decided, each once the line is known 23.5 bit times on.
        {"from rest, held on", {{Ms(10), true}}, false, Ms(10 + 4 * 240), {}, 3},
        {"while hunting, from reads", Ored(Sent("W", kFault, 3, 3), haengt), false, {}, {"W~"}, 3, true},
        {"while hunting, from the record", Ored(Sent("W", kFault, 3, 3), haengt), true, {}, {"W~"}, 3, true},
        {"for four frames, then a text", Ored(vierRahmen, Sent("Hallo", End(vierRahmen) + kQuiet)), false, {}, {}, 4,
         false, {"H", "a", "l", "l", "o"}},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        ReceiverSetup setup{fall.wave, 100, 3, fall.until, {}, {}};
        setup.changeTimes = fall.changeTimes;
        const std::vector<std::string> texts = RunReceiver(setup).texts;
        const std::size_t ende = fall.danach.size() + (fall.geschnitten ? 1 : 0);
        ASSERT_GE(texts.size(), fall.vorher.size() + fall.mindestens + ende);
        EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + fall.vorher.size()), fall.vorher);
        EXPECT_EQ(std::vector<std::string>(texts.end() - fall.danach.size(), texts.end()), fall.danach);
        if (fall.geschnitten) {
            EXPECT_EQ(texts[texts.size() - ende].back(), '~') << "the frame the drop cuts";
        }
        const std::vector<std::string> mitte(texts.begin() + fall.vorher.size(), texts.end() - ende);
        EXPECT_EQ(mitte, std::vector<std::string>(mitte.size(), einsen));
        if (!fall.danach.empty()) {
            EXPECT_EQ(mitte.size(), fall.mindestens) << "as many as it was held";
        }
    }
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
