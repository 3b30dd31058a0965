#include "Workers.h"

#include <gtest/gtest.h>

namespace linkwart {
namespace {

using namespace test;

const Clock::Time kIdle = Ms(1000);  // the line rests this long before the first frame

Waveform Sent(const std::string& text, std::int32_t rate = 100, std::uint8_t zAdr = 3, std::uint8_t eAdr = 3) {
    return Shifted(RunSender({text, rate, zAdr, eAdr, {}}).Wave(), kIdle);
}

// Looks after the start is seen: the start confirmed in its middle, each
// frame bit in its middle, then the first two gap bits; the last look is the
// decision. In microseconds, so that odd bit times sample mid-bit too.
TEST(TEmpfaenger, SamplesEveryBitInItsMiddle) {
    const std::pair<std::int32_t, int> rates[] = {{1000, 1}, {500, 2}, {333, 3}, {100, 10}, {63, 16}, {10, 100}};
    for (const auto& [rate, t] : rates) {
        const ReceiverRun run = RunReceiver({Sent("W", rate), rate, 3, {}, {}, {}});
        EXPECT_EQ(run.texts, (std::vector<std::string>{"W"})) << "rate " << rate;

        const auto seen = std::find(run.reads.begin(), run.reads.end(), kIdle);
        ASSERT_NE(seen, run.reads.end()) << "rate " << rate;
        ASSERT_GT(run.reads.end() - seen, kRahmenBits + 3);
        for (int look = 0; look <= kRahmenBits + 2; ++look) {
            const Clock::Time due = kIdle + std::chrono::microseconds{t * (2 * look + 1) * 500};
            EXPECT_EQ(seen[look + 1], due) << "rate " << rate << ", look " << look;
        }
    }
}

TEST(TEmpfaenger, KeepsFramesForItselfAndForEveryone) {
    struct Case {
        std::uint8_t zAdr, own;
        std::string text;
    };
    const Case cases[] = {{3, 3, "A"}, {15, 3, "A"}, {15, 200, "A"}, {4, 3, ""}, {3, 200, ""}, {0, 0, "A"}};
    for (const Case& c : cases) {
        const ReceiverRun run = RunReceiver({Sent("A", 100, c.zAdr, 7), 100, c.own, {}, {}, {}});
        EXPECT_EQ(run.texts, std::vector<std::string>{c.text}) << "to " << int(c.zAdr) << ", own " << int(c.own);
    }
}

TEST(TEmpfaenger, AFlippedBitOnTheLineShowsTheCharacterAndTilde) {
    const Waveform clean = Sent("AB", 100, 4, 7);  // for another station
    for (int bit = 1; bit <= kRahmenBits; ++bit) {
        const Clock::Time from = kIdle + Ms(10 * bit);
        const ReceiverRun run = RunReceiver({Inverted(clean, from, from + Ms(10)), 100, 3, {}, {}, {}});
        ASSERT_EQ(run.texts.size(), 2U) << "bit " << bit;
        EXPECT_EQ(run.texts[0].size(), 2U) << "bit " << bit;
        EXPECT_EQ(run.texts[0].back(), '~') << "bit " << bit;
        EXPECT_EQ(run.texts[1], "") << "bit " << bit;
    }
    const Clock::Time dataBit = kIdle + Ms(10 * 16);  // weight 1 of the data byte
    const ReceiverRun run = RunReceiver({Inverted(clean, dataBit, dataBit + Ms(10)), 100, 3, {}, {}, {}});
    EXPECT_EQ(run.texts[0], "@~");  // 'A' with its lowest bit cleared
}

// A sample that came later than its bit's room allows may hold the next
// bit: the frame is shown damaged even where every bit happened to be read
// right. The room is half a bit time, less an eighth where the line cannot
// tell when the start edge came (the receiver polls it that often). Where it
// can, a late sample still counts while the level it read held since the
// moment the sample was due: W's bits 5 and 6 are 0 from 5 t to 7 t.
// Sample 0 is the look that confirms the start bit in its middle.
TEST(TEmpfaenger, TheLateSampleRule) {
    struct Case {
        std::int32_t rate;
        bool changeTimes;
        int sample;
        int lateUs;
        std::string text;
        bool readRight;  // every bit read right: only the rule marks the frame
    };
    const Case cases[] = {
        {1000, false, 5, 375, "W", true},   {1000, false, 5, 376, "W~", true},   {1000, false, 5, 600, "W~", true},
        {1000, true, 5, 1499, "W", true},   {1000, true, 5, 1500, "W~", false},  {333, false, 5, 1125, "W", true},
        {333, false, 5, 1126, "W~", true},  {333, true, 5, 4499, "W", true},     {333, true, 5, 4500, "W~", false},
        {100, false, 5, 3750, "W", true},   {100, false, 5, 3751, "W~", true},   {100, true, 5, 14999, "W", true},
        {100, true, 5, 15000, "W~", false}, {100, false, 1, 30000, "W~", false}, {100, false, 20, 6000, "W~", false},
        {100, true, 4, 1, "W", true},       {100, true, 4, 5001, "W~", false},   {100, false, 0, 3751, "W~", true},
        {100, true, 0, 3000, "W", true},    {100, true, 0, 6000, "W~", true},
    };
    for (const Case& c : cases) {
        const int t = *Bitzeit(c.rate);
        ReceiverSetup setup{Sent("W", c.rate), c.rate, 3, {}, {}, {}};
        setup.changeTimes = c.changeTimes;
        setup.lateWakeUp =
            Pause{kIdle + std::chrono::microseconds{t * (2 * c.sample + 1) * 500}, std::chrono::microseconds{c.lateUs}};
        const ReceiverRun run = RunReceiver(setup);
        EXPECT_EQ(run.texts, std::vector<std::string>{c.text})
            << "rate " << c.rate << (c.changeTimes ? " with" : " without") << " change times, " << c.lateUs
            << " us late for sample " << c.sample;
        EXPECT_EQ(run.lateRejected, c.text == "W~" && c.readRight ? 1U : 0U) << "rate " << c.rate << ", " << c.lateUs;
    }
}

// A start is confirmed in the middle of the start bit: a shorter pulse is a
// glitch and no frame; a longer one reads as a frame of zeros, for station 0.
TEST(TEmpfaenger, APulseShorterThanHalfABitIsNoFrame) {
    const std::pair<int, std::vector<std::string>> cases[] = {{4, {}}, {6, {""}}, {10, {""}}};
    for (const auto& [ms, texts] : cases) {
        EXPECT_EQ(RunReceiver({{{kIdle, true}, {kIdle + Ms(ms), false}}, 100, 3, {}, {}, {}}).texts, texts) << ms;
    }
}

// A main thread that shows nothing for a while holds up no frame: here it
// runs nothing until the fifth frame is handed over, then all at once, and
// every text arrives, in order, each once.
TEST(TEmpfaenger, NeverWaitsForTheMainThread) {
    struct Held final : MainThreadDispatcher {
        std::vector<TThreadMethod> posted;
        void RunOnMainThread(const TThreadMethod&) override { ADD_FAILURE() << "the receiver waited"; }
        void PostToMainThread(const TThreadMethod& method) override {
            posted.push_back(method);  // the receiver's thread only
            if (posted.size() == 5) {
                for (const TThreadMethod& held : posted) {
                    held();
                }
            }
        }
    } held;
    const Waveform hallo = Sent("Hallo");
    SetMainThreadDispatcher(&held);
    const ReceiverRun run = RunReceiver({hallo, 100, 3, {}, {}, {}});
    SetMainThreadDispatcher(nullptr);
    EXPECT_EQ(run.texts, (std::vector<std::string>{"H", "a", "l", "l", "o"}));
}

TEST(TEmpfaenger, ALineStuckAtOneGivesDamagedFramesOfAllOnes) {
    ReceiverSetup setup{{{Ms(10), true}}, 100, 3, {}, {}, {}};
    setup.until = Ms(10 + 3 * 225);
    const ReceiverRun run = RunReceiver(setup);
    ASSERT_GE(run.texts.size(), 3U);
    for (const std::string& text : run.texts) {
        EXPECT_EQ(text, std::string("\xFF~"));
    }
}

// A frame whose gap is not at rest sends the receiver hunting for a start
// after rest; a line then held at 1 still shows, frame after frame.
TEST(TEmpfaenger, ALineHeldAtOneWhileHuntingStillShows) {
    for (const bool changeTimes : {false, true}) {
        const Waveform after = {
            {kIdle + Ms(210), true}, {kIdle + Ms(220), false}, {kIdle + Ms(230), true}, {kIdle + Ms(1230), false}};
        ReceiverSetup setup{Ored(Sent("W"), after), 100, 3, {}, {}, {}};
        setup.changeTimes = changeTimes;
        const std::vector<std::string> texts = RunReceiver(setup).texts;
        ASSERT_GE(texts.size(), 5U) << changeTimes;
        EXPECT_EQ(texts[0], "W~") << changeTimes;
        for (std::size_t i = 1; i + 1 < texts.size(); ++i) {
            EXPECT_EQ(texts[i], "\xFF~") << changeTimes << ", frame " << i;
        }
        EXPECT_EQ(texts.back().back(), '~') << changeTimes << ": the frame the drop cuts";
    }
}

TEST(TEmpfaenger, ARateChangeWhileWaitingAppliesAfterTheNextFrame) {
    const Waveform slow = Sent("A", 100);
    const Waveform fast = Shifted(RunSender({"BC", 500, 3, 3, {}}).Wave(), Ms(3000));
    Waveform input = slow;
    input.insert(input.end(), fast.begin(), fast.end());

    ReceiverSetup setup{input, 100, 3, {}, {}, {}};
    setup.atWait = [](TEmpfaenger& receiver, Clock::Time at) {
        if (at >= Ms(500) && receiver.GetBaud() == 100) {
            receiver.SetBaud(500);  // already waiting for the frame at rate 100
        }
    };
    EXPECT_EQ(Joined(RunReceiver(setup).texts), "ABC");
}

TEST(TEmpfaenger, AnUnusableRateKeepsTheLastUsableBitTime) {
    ReceiverSetup setup{Sent("AB", 100), 100, 3, {}, {}, {}};
    setup.atWait = [](TEmpfaenger& receiver, Clock::Time) { receiver.SetBaud(0); };
    EXPECT_EQ(Joined(RunReceiver(setup).texts), "AB");

    setup.baud = 5000;  // never a usable one: nothing is sampled
    setup.atWait = {};
    EXPECT_TRUE(RunReceiver(setup).texts.empty());
}

TEST(TEmpfaenger, AnAddressChangeAppliesFromTheNextDecision) {
    ReceiverSetup setup{Sent("AB", 100), 100, 3, {}, {}, {}};
    setup.atWait = [](TEmpfaenger& receiver, Clock::Time at) {
        if (at > kIdle) {
            receiver.SetEAdr(5);
        }
    };
    EXPECT_EQ(RunReceiver(setup).texts, (std::vector<std::string>{"A", ""}));
}

TEST(TEmpfaenger, StopsWhileTheLineIsIdle) {
    TNetzHW netz([](const std::string&) { return OpenResult{nullptr, ENOENT}; });
    testing::internal::CaptureStderr();
    netz.Oeffne(1);
    testing::internal::GetCapturedStderr();
    auto* receiver = new TEmpfaenger;
    receiver->SetBaud(10);
    receiver->SetNetz(&netz);
    const auto exit = receiver->ExitSignal();
    receiver->Resume();
    std::this_thread::sleep_for(50ms);
    receiver->Terminate();
    EXPECT_TRUE(exit->WaitFor(10s));  // generous: the receiver looks every 20 ms
}

}  // namespace
}  // namespace linkwart
