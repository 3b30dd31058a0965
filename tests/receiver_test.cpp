#include "Workers.h"

#include <gtest/gtest.h>

namespace linkwart {
namespace {

using namespace test;

const Clock::Time kIdle = Ms(1000);  // the line rests this long before the first frame

Waveform Sent(const std::string& text, std::int32_t rate = 100, std::uint8_t zAdr = 3, std::uint8_t eAdr = 3) {
    return Shifted(RunSender({text, rate, zAdr, eAdr, {}}).Wave(), kIdle);
}

// Every rate, odd bit times included, on a line that records its changes
// and on one that is read (its changes dated between two reads).
TEST(TEmpfaenger, ReceivesAtEveryRateFromARecordAndFromReads) {
    for (const std::int32_t rate : {1000, 500, 333, 100, 63, 10}) {
        for (const bool changeTimes : {true, false}) {
            ReceiverSetup setup{Sent("Wa", rate), rate, 3, {}, {}, {}};
            setup.changeTimes = changeTimes;
            EXPECT_EQ(RunReceiver(setup).texts, (std::vector<std::string>{"W", "a"}))
                << "rate " << rate << (changeTimes ? " from the record" : " from reads");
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

// A receiver held up loses nothing of a line that records its changes: it
// reads them afterwards. One that reads its port dates the changes it missed
// at one moment: the frame it was held in never shows a wrong character
// intact, and the frames after it are read again.
TEST(TEmpfaenger, AReceiverHeldUp) {
    const Waveform hallo = Sent("Hallo");
    for (const int ms : {3, 15, 60, 500}) {
        ReceiverSetup setup{hallo, 100, 3, {}, {}, {}};
        setup.changeTimes = true;
        setup.pause = Pause{kIdle + Ms(5), Ms(ms)};
        EXPECT_EQ(Joined(RunReceiver(setup).texts), "Hallo") << ms << " ms";

        setup.changeTimes = false;
        const std::vector<std::string> texts = RunReceiver(setup).texts;
        ASSERT_FALSE(texts.empty()) << ms << " ms";
        EXPECT_TRUE(texts[0] == "H" || texts[0].back() == '~') << ms << " ms: " << texts[0];
        EXPECT_EQ(texts.back(), "o") << ms << " ms";
    }
}

// A start is confirmed in the middle of the start bit: a shorter pulse is a
// glitch and no frame; a longer one reads as a frame of zeros, for station 0.
TEST(TEmpfaenger, APulseShorterThanHalfABitIsNoFrame) {
    const std::pair<int, std::vector<std::string>> cases[] = {{4, {}}, {6, {""}}, {10, {""}}};
    for (const auto& [ms, texts] : cases) {
        ReceiverSetup setup{{{kIdle, true}, {kIdle + Ms(ms), false}}, 100, 3, {}, {}, {}};
        setup.changeTimes = true;  // a port read twice a bit while idle cannot time a pulse that short
        EXPECT_EQ(RunReceiver(setup).texts, texts) << ms;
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

TEST(TEmpfaenger, ARateChangeAppliesToTheFramesAfterIt) {
    const Waveform slow = Sent("A", 100);
    const Waveform fast = Shifted(RunSender({"BC", 500, 3, 3, {}}).Wave(), Ms(3000));
    Waveform input = slow;
    input.insert(input.end(), fast.begin(), fast.end());

    ReceiverSetup setup{input, 100, 3, {}, {}, {}};
    setup.atWait = [](TEmpfaenger& receiver, Clock::Time at) {
        if (at >= Ms(1500) && receiver.GetBaud() == 100) {
            receiver.SetBaud(500);  // after 'A', while the line rests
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
        if (at > kIdle + Ms(238)) {  // after the decision on 'A', before 'B'
            receiver.SetEAdr(5);
        }
    };
    EXPECT_EQ(RunReceiver(setup).texts, (std::vector<std::string>{"A", ""}));
}

TEST(TEmpfaenger, StopsWhileTheLineIsIdle) {
    TNetzHW netz([](const std::string&) { return OpenResult{nullptr, ENOENT}; });
    testing::internal::CaptureStderr();
    netz.Oeffne(test::kTestLine);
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
