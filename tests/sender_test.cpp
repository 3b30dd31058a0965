#include "SharedLine.h"
#include "Workers.h"
#include "uUtil.h"

#include <gtest/gtest.h>

namespace linkwart {
namespace {

using namespace test;

constexpr std::size_t kCallsPerFrame = kRahmenBits + 2;  // start bit, 20 bits, gap

// The frames a run put on the line, decoded from its RTS calls.
std::vector<TRahmen> Frames(const SenderRun& run) {
    std::vector<TRahmen> frames;
    for (std::size_t first = 0; first + kCallsPerFrame <= run.calls.size(); first += kCallsPerFrame) {
        TRahmenBits bits{};
        for (int j = 1; j <= kRahmenBits; ++j) {
            bits[j] = run.calls[first + j].level;
        }
        frames.push_back(LiesRahmen(bits));
    }
    return frames;
}

TEST(TSender, EveryEdgeOnItsScheduleAndTheLineAtRestBetweenFrames) {
    const SenderRun run = RunSender({"AB", 100, 3, 3, {}});
    EXPECT_EQ(run.events, (std::vector<std::string>{"start", "ende"}));
    ASSERT_EQ(run.calls.size(), 2 * kCallsPerFrame);
    for (std::size_t frame = 0; frame < 2; ++frame) {
        const Clock::Time start = Ms(240 * static_cast<std::int64_t>(frame));
        const std::size_t first = frame * kCallsPerFrame;
        for (std::size_t k = 0; k < kCallsPerFrame; ++k) {
            EXPECT_EQ(run.calls[first + k].at, start + Ms(10 * static_cast<std::int64_t>(k))) << "call " << first + k;
        }
        EXPECT_TRUE(run.calls[first].level);                        // start bit
        EXPECT_FALSE(run.calls[first + kCallsPerFrame - 1].level);  // gap
    }
    const std::vector<TRahmen> frames = Frames(run);
    EXPECT_EQ(frames[0].Zeichen, 'A');
    EXPECT_EQ(frames[1].Zeichen, 'B');
    for (const TRahmen& frame : frames) {
        EXPECT_EQ(frame.ZAdr, 3);
        EXPECT_EQ(frame.QAdr, 3);
        EXPECT_TRUE(PruefsummeOK(frame));
    }
}

TEST(TSender, WorkedFrameOfW) {
    const SenderRun run = RunSender({"W", 100, 3, 3, {}});
    std::string levels;
    for (const Change& call : run.calls) {
        levels += call.level ? '1' : '0';
    }
    EXPECT_EQ(levels,
              "1"
              "0011"
              "0011"
              "01010111"
              "1111"
              "0");
}

// (own, destination) as stored -> what a plain reader finds on the line. The
// line carries four bits of each address; the check value covers those, so
// a larger stored address can no longer spoil every frame (the window lets
// none through: it says which range it takes).
TEST(TSender, AddressesOnTheLineAndIntact) {
    struct Fall {
        std::uint8_t eigene, ziel;
        int quelle, zielAufLeitung;
    };
    const std::vector<Fall> tabelle = {
        {3, 3, 3, 3}, {0, 15, 0, 15}, {15, 0, 15, 0}, {16, 2, 0, 2}, {3, 18, 3, 2}, {255, 255, 15, 15},
    };
    for (const Fall& fall : tabelle) {
        SCOPED_TRACE(std::to_string(fall.eigene) + " -> " + std::to_string(fall.ziel));
        const std::vector<ReadFrame> frames = ReadFrames(RunSender({"cd", 100, fall.ziel, fall.eigene, {}}).Wave(), 10ms);
        ASSERT_EQ(frames.size(), 2u);
        for (const ReadFrame& f : frames) {
            EXPECT_EQ(f.source, fall.quelle);
            EXPECT_EQ(f.dest, fall.zielAufLeitung);
            EXPECT_TRUE(f.intact);
        }
        EXPECT_EQ(frames[1].data, 'd');
    }
}

TEST(TSender, EmptyTextOnlyAnnouncesStartAndEnd) {
    const SenderRun run = RunSender({"", 100, 3, 3, {}});
    EXPECT_EQ(run.events, (std::vector<std::string>{"start", "ende"}));
    EXPECT_TRUE(run.calls.empty());
}

TEST(TSender, StopDuringAFrameCompletesItThenEnds) {
    SenderSetup setup{"ABCD", 100, 3, 3, {}};
    setup.atCall = [](TSender& sender, Clock::Time at) {
        if (at == Ms(240 + 50)) {  // inside the second frame
            sender.Terminate();
        }
    };
    const SenderRun run = RunSender(setup);
    EXPECT_EQ(run.calls.size(), 2 * kCallsPerFrame);
    EXPECT_FALSE(run.calls.back().level);
    EXPECT_EQ(run.events, (std::vector<std::string>{"start", "ende"}));
}

TEST(TSender, RateAndAddressChangesApplyFromTheNextCharacter) {
    SenderSetup setup{"AB", 100, 3, 3, {}};
    setup.atCall = [](TSender& sender, Clock::Time at) {
        if (at == Ms(30)) {  // the first frame is on the line
            sender.SetBaud(500);
            sender.SetZAdr(9);
            sender.SetEAdr(4);
        }
    };
    const SenderRun run = RunSender(setup);
    const std::vector<TRahmen> frames = Frames(run);
    ASSERT_EQ(frames.size(), 2U);
    EXPECT_EQ(frames[0].ZAdr, 3);
    EXPECT_EQ(frames[0].QAdr, 3);
    EXPECT_EQ(frames[1].ZAdr, 9);
    EXPECT_EQ(frames[1].QAdr, 4);
    EXPECT_TRUE(PruefsummeOK(frames[1]));
    EXPECT_EQ(run.calls[kCallsPerFrame - 1].at, Ms(210));                   // first frame still 10 ms a bit
    EXPECT_EQ(run.calls.back().at - run.calls[kCallsPerFrame].at, Ms(42));  // second at 2 ms
}

// Receivers find the next start by the rest before it: a sender held up
// before its gap edge still rests three full bit times after the 0 is set.
TEST(TSender, TheGapLastsThreeBitTimesFromWhenItWasSet) {
    struct Case {
        int lateMs;
        int nextStartMs;
    };
    const Case cases[] = {{0, 240}, {4, 244}, {10, 250}, {25, 265}, {70, 310}};
    for (const Case& c : cases) {
        SenderSetup setup{"AB", 100, 3, 3, {}};
        setup.lateWakeUp = Pause{Ms(210), Ms(c.lateMs)};  // the sleep before the gap edge
        const SenderRun run = RunSender(setup);
        ASSERT_EQ(run.calls.size(), 2 * kCallsPerFrame) << c.lateMs;
        EXPECT_EQ(run.calls[kCallsPerFrame - 1].at, Ms(210 + c.lateMs)) << c.lateMs;
        EXPECT_EQ(run.calls[kCallsPerFrame].at, Ms(c.nextStartMs)) << c.lateMs << " ms late";
        EXPECT_EQ(run.calls.back().at - run.calls[kCallsPerFrame].at, Ms(210));  // the next frame keeps its timing
    }
}

// A sender held up inside a frame past the middle of a bit leaves the level
// before on the line for it and spoils the rest of the frame; held up past
// its last bit, it marks the gap. No frame on the line reads as intact with
// another character, for a reader of the frame format that samples the gap
// as this program's receivers do. Setting the missed levels at once on
// waking left one late edge where they were alike: 21 frames of these 768
// runs read intact with a wrong character that way, 7 of them from a sender
// held past its last bit. A sender that sleeps until its frame's gap is over
// has nothing left to mark: receivers decided the frame meanwhile.
TEST(TSender, HeldUpInsideAFrameItPutsNoWrongCharacterOnTheLine) {
    const Clock::Time t = std::chrono::microseconds{1000};
    const Clock::Time lastGapSample = t * (kZeichenBits - 1) + t / 2;
    for (int c = 1; c < 256; c += 16) {
        for (int edge = 1; edge <= kRahmenBits; ++edge) {
            for (const int tenths : {53, 67, 81}) {
                if (t * edge + t * tenths / 10 >= lastGapSample - t / 4) {
                    continue;
                }
                SenderSetup setup{std::string(1, static_cast<char>(c)), 1000, 3, 3, {}};
                setup.lateWakeUp = Pause{t * edge, t * tenths / 10};
                for (const ReadFrame& f : ReadFramesWithGap(RunSender(setup).Wave(), t)) {
                    EXPECT_FALSE(f.intact && (f.data != c || f.dest != 3 || f.source != 3))
                        << "character " << c << " held " << tenths << " tenths of a bit before edge " << edge
                        << ": read " << f.dest << " <- " << f.source << " '" << f.data << "'";
                }
            }
        }
    }
}

TEST(TSender, UnusableRateSendsNothingMoreButStillEnds) {
    for (const std::int32_t rate : {0, -100, 2000}) {
        const SenderRun run = RunSender({"AB", rate, 3, 3, {}});
        EXPECT_TRUE(run.calls.empty()) << rate;
        EXPECT_EQ(run.events, (std::vector<std::string>{"start", "ende"})) << rate;
    }

    SenderSetup setup{"ABC", 100, 3, 3, {}};
    setup.atCall = [](TSender& sender, Clock::Time at) {
        if (at == Ms(10)) {
            sender.SetBaud(0);
        }
    };
    const SenderRun run = RunSender(setup);
    EXPECT_EQ(run.calls.size(), kCallsPerFrame);
    EXPECT_EQ(run.events, (std::vector<std::string>{"start", "ende"}));
}

}  // namespace
}  // namespace linkwart

namespace linkwart {
namespace {

// What a sender asks its clock to keep, on a manual clock.
class KeepingClock final : public Clock {
public:
    struct Hold {
        Time at, until, bitTime;
        bool operator==(const Hold& o) const { return at == o.at && until == o.until && bitTime == o.bitTime; }
    };

    explicit KeepingClock(std::vector<std::string>& events) : events_(events) {}
    Time Now() const override { return clock_.Now(); }
    void SleepUntil(Time deadline) override { clock_.SleepUntil(deadline); }
    void KeepTimeUntil(Time until, Time bitTime) override { holds.push_back({Now(), until, bitTime}); }
    void StopKeepingTime() override { events_.push_back("stop"); }
    ManualClock& Manual() { return clock_; }

    std::vector<Hold> holds;

private:
    ManualClock clock_;
    std::vector<std::string>& events_;
};

// Each frame tells the clock its bit time and how long it keeps time (through
// the next start bit); the hold ends with the text, before the window hears
// of its end, so that no latency request outlives a text.
TEST(TSender, TellsTheClockEachFramesBitTimeAndLetsGoAtTheEnd) {
    std::vector<std::string> events;
    KeepingClock clock(events);
    TNetzHW netz(test::OpenerFor(std::make_unique<test::WaveLine>(clock.Manual(), test::Waveform{})));
    netz.Oeffne(test::kTestLine);
    auto* sender = new TSender(clock);
    sender->SetBaud(100);
    sender->SetNetz(&netz);
    sender->SetText("AB");
    sender->SetOnEnde([&] { events.push_back("ende"); });
    const auto exit = sender->ExitSignal();
    sender->Resume();
    ASSERT_TRUE(exit->WaitFor(std::chrono::minutes{1}));
    EXPECT_EQ(clock.holds, (std::vector<KeepingClock::Hold>{{Ms(0), Ms(250), Ms(10)}, {Ms(240), Ms(490), Ms(10)}}));
    EXPECT_EQ(events, (std::vector<std::string>{"stop", "ende"}));
}

}  // namespace
}  // namespace linkwart

