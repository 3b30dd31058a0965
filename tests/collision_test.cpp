// Several stations on one line, on one manual time line: who gets the line,
// who gives way, and what a plain receiver reads from the line afterwards.
#include "SharedLine.h"
#include "Workers.h"
#include "uDekoder.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <utility>

namespace linkwart {
namespace {

using namespace test;

constexpr Clock::Time kBit = 10ms;  // rate 100
// Stations press "sende Text" on a line that has long been at rest.
constexpr Clock::Time kPress = 1s;

struct Station {
    std::string text;
    Clock::Time offset{0};  // after kPress
    bool avoid = true;
    bool echo = true;
    Pause held{0ms, 0ms};  // the host holds the station's thread up, from kPress on
    std::int32_t rate = 100;
    // The station's first start edge reaches the line this much after the
    // sender set it (a first use of the port that takes its time).
    Clock::Time slowFirstRise{0};
    bool dates = true;  // the port tells when the level it reads began, as the virtual line does
};

// A station's port whose first rise is held up on the way to the line.
class SlowFirstRisePort final : public ComPort {
public:
    SlowFirstRisePort(std::unique_ptr<ComPort> inner, Lockstep& steps, int worker, Clock::Time delay, bool dates)
        : inner_(std::move(inner)), steps_(steps), worker_(worker), delay_(delay), dates_(dates) {}
    bool SetOutput(PortOutput function) override {
        if (function == PortOutput::SetRts && delay_ > 0ms) {
            steps_.SleepUntil(worker_, steps_.Now() + std::exchange(delay_, 0ms));
        }
        return inner_->SetOutput(function);
    }
    bool ReadModemStatus(std::uint32_t& status) override { return inner_->ReadModemStatus(status); }
    bool PeekInput(std::uint32_t& status, std::optional<std::chrono::nanoseconds>& since) override {
        const bool read = inner_->PeekInput(status, since);
        if (!dates_) {
            since.reset();
        }
        return read;
    }
    void WaitForInputChange(std::chrono::nanoseconds timeout, std::chrono::nanoseconds poll) override {
        inner_->WaitForInputChange(timeout, poll);
    }
    ChangeRecord ReadChanges(std::vector<TPegelwechsel>& out) override { return inner_->ReadChanges(out); }

private:
    std::unique_ptr<ComPort> inner_;
    Lockstep& steps_;
    int worker_;
    Clock::Time delay_;
    bool dates_;
};

// A worker's clock whose wake-ups due inside a pause come at its end, as
// when the host holds the thread up.
class HeldUpClock final : public Clock {
public:
    HeldUpClock(Lockstep& steps, int worker, Clock::Time first, Pause held)
        : inner_(steps, worker, first), held_(held) {}
    Time Now() const override { return inner_.Now(); }
    void SleepUntil(Time deadline) override {
        if (deadline > held_.at && deadline < held_.at + held_.length) {
            deadline = held_.at + held_.length;
        }
        inner_.SleepUntil(deadline);
    }
    void PrepareWorkerThread() override { inner_.PrepareWorkerThread(); }

private:
    LockstepClock inner_;
    Pause held_;
};

// Something a test does at a moment of the run: a stuck station, a stop.
struct Action {
    Clock::Time at;
    std::function<void(SharedLine&, std::vector<TSender*>&)> act;
};

struct Outcome {
    Waveform wave;
    std::vector<Waveform> driven;
    std::vector<TSendeEnde> ends;
    std::vector<Clock::Time> endTimes;
    std::vector<std::uint32_t> retries;
};

std::uint8_t Source(std::size_t station) { return static_cast<std::uint8_t>(station + 1); }

// Station i sends from source i + 1 to 15, on its own worker; the actions run
// on one more worker, which may also drive the line as station n.
Outcome RunStations(const std::vector<Station>& stations, const std::vector<Action>& actions = {}) {
    const int n = static_cast<int>(stations.size());
    Lockstep steps(n + 1);
    SharedLine line(steps);
    std::vector<std::unique_ptr<TNetzHW>> netze;
    std::vector<std::unique_ptr<HeldUpClock>> clocks;
    std::vector<TSender*> senders;
    std::vector<std::shared_ptr<const ThreadExit>> exits;
    Outcome out;
    out.ends.resize(stations.size());
    out.endTimes.resize(stations.size());
    out.retries.resize(stations.size());
    for (int i = 0; i < n; ++i) {
        const Station& s = stations[static_cast<std::size_t>(i)];
        netze.push_back(std::make_unique<TNetzHW>(
            OpenerFor(std::make_unique<SlowFirstRisePort>(line.Port(s.echo), steps, i, s.slowFirstRise, s.dates))));
        netze.back()->Oeffne(kTestLine);
        clocks.push_back(std::make_unique<HeldUpClock>(steps, i, kPress + s.offset,
                                                       Pause{kPress + s.held.at, s.held.length}));
        auto* sender = new TSender(*clocks.back());
        sender->SetBaud(s.rate);
        sender->SetZAdr(15);
        sender->SetEAdr(Source(static_cast<std::size_t>(i)));
        sender->SetNetz(netze.back().get());
        sender->SetText(s.text);
        sender->SetVermeiden(s.avoid);
        sender->SetZufall(static_cast<std::uint32_t>(i + 1));
        const auto k = static_cast<std::size_t>(i);
        sender->SetOnEnde([&out, &steps, sender, k, i] {
            out.ends[k] = sender->Ende();
            out.retries[k] = sender->Wiederholungen();
            out.endTimes[k] = steps.Now();
            steps.Leave(i);
        });
        senders.push_back(sender);
        exits.push_back(sender->ExitSignal());
    }
    TNetzHW stuck(OpenerFor(line.Port()));
    stuck.Oeffne(kTestLine);
    std::thread extra([&] {
        steps.Begin(n);
        for (const Action& action : actions) {
            steps.SleepUntil(n, action.at);
            action.act(line, senders);
        }
        steps.Leave(n);
    });
    for (TSender* sender : senders) {
        sender->Resume();
    }
    for (const auto& exit : exits) {
        EXPECT_TRUE(exit->WaitFor(std::chrono::minutes{1}));
    }
    extra.join();
    out.wave = line.Wave();
    for (int i = 0; i < n; ++i) {
        out.driven.push_back(line.Driven(i));
    }
    return out;
}

// Every frame on the line intact, each text whole and in one piece.
void ExpectEveryTextWholeOneAfterAnother(const std::vector<Station>& stations, const Outcome& out,
                                         const std::string& name) {
    std::map<int, std::string> arrived;
    std::string order;  // the source of each run of frames
    for (const ReadFrame& frame : ReadFrames(out.wave, kBit)) {
        EXPECT_TRUE(frame.intact) << name << " at " << frame.start.count();
        EXPECT_EQ(frame.dest, 15) << name;
        arrived[frame.source] += static_cast<char>(frame.data);
        if (order.empty() || order.back() != static_cast<char>('0' + frame.source)) {
            order += static_cast<char>('0' + frame.source);
        }
    }
    std::size_t sending = 0;
    for (std::size_t i = 0; i < stations.size(); ++i) {
        EXPECT_EQ(arrived[Source(i)], stations[i].text) << name << ", station " << i;
        EXPECT_EQ(out.ends[i], TSendeEnde::Gesendet) << name;
        sending += stations[i].text.empty() ? 0 : 1;
    }
    EXPECT_EQ(order.size(), sending) << name << ": texts interleaved, sources in turn " << order;
}

bool AnyDamaged(const Waveform& wave) {
    for (const ReadFrame& frame : ReadFrames(wave, kBit)) {
        if (!frame.intact) {
            return true;
        }
    }
    return false;
}

// What a plain sender alone drives for `text`, its first edge at 0.
Waveform PlainAlone(const std::string& text, std::size_t station) {
    std::vector<Station> stations(station);  // silent, so that it sends from the same source
    stations.push_back({text, 0ms, false});
    const Outcome alone = RunStations(stations);
    return Shifted(alone.driven[station], -alone.driven[station].front().at);
}

TEST(Sharing, StationsThatListenAndGiveWayDeliverEveryTextWholeOneAfterAnother) {
    struct Case {
        const char* name;
        std::vector<Station> stations;
    };
    const Clock::Time eighth = kBit / 8;
    const std::vector<Case> cases = {
        {"two at once", {{"Hallo Welt"}, {"Guten Morgen, Klasse 7b"}}},
        {"two t/8 apart", {{"Hallo Welt"}, {"Guten Morgen", eighth}}},
        {"two t/4 apart", {{"Tag"}, {"Guten Morgen", 2 * eighth}}},
        {"two t/2 apart", {{"Hallo Welt!"}, {"Tag", 4 * eighth}}},
        {"same text at once", {{"ABCDEFGHIJ"}, {"ABCDEFGHIJ"}}},
        {"three at once", {{"eins"}, {"zwei zwei"}, {"drei drei drei"}}},
        {"three t/8 apart", {{"eins"}, {"zwei zwei", eighth}, {"drei drei drei", 2 * eighth}}},
        {"three t/4 apart", {{"drei drei drei"}, {"eins", 2 * eighth}, {"zwei zwei", 4 * eighth}}},
        {"three t/2 apart", {{"zwei zwei"}, {"drei drei drei", 4 * eighth}, {"eins", 8 * eighth}}},
        {"one joins mid-text", {{kZweiZeilen.substr(0, 40)}, {"spaet", 70 * kBit}}},
    };
    for (const Case& c : cases) {
        const Outcome out = RunStations(c.stations);
        ExpectEveryTextWholeOneAfterAnother(c.stations, out, c.name);
    }
}

TEST(Sharing, StationsStartingTogetherCollideOnlyOnceTheyStopListening) {
    struct Case {
        const char* name;
        std::vector<Station> stations;
        bool damaged;
    };
    const Clock::Time eighth = kBit / 8;
    const std::vector<Case> cases = {
        {"two plain at once", {{"Hallo Welt", 0ms, false}, {"Guten Morgen", 0ms, false}}, true},
        {"two plain t/4 apart", {{"Hallo Welt", 0ms, false}, {"Guten Morgen", 2 * eighth, false}}, true},
        {"three plain t/2 apart",
         {{"eins", 0ms, false}, {"zwei", 4 * eighth, false}, {"drei", 8 * eighth, false}},
         true},
        {"plain and listening at once", {{"Hallo Welt", 0ms, false}, {"Guten Morgen"}}, false},
        {"listening and plain t/8 apart", {{"Hallo Welt"}, {"Guten Morgen", eighth, false}}, false},
    };
    for (const Case& c : cases) {
        const Outcome out = RunStations(c.stations);
        if (c.damaged) {
            EXPECT_TRUE(AnyDamaged(out.wave)) << c.name;
        }
        // A plain sender never gives way and drives what it drives alone.
        for (std::size_t i = 0; i < c.stations.size(); ++i) {
            if (!c.stations[i].avoid) {
                EXPECT_EQ(out.retries[i], 0U) << c.name;
                const Waveform& own = out.driven[i];
                ASSERT_FALSE(own.empty()) << c.name;
                EXPECT_EQ(Shifted(own, -own.front().at), PlainAlone(c.stations[i].text, i)) << c.name;
            }
        }
    }
}

// A start edge that reaches the line late (a port's first use under Wine took
// a bit time) leaves the frame's raster where the edge landed. Where the line
// dates its changes the frame is timed from there and arrives intact; where
// it does not, the frame is spoilt, and a listening station sends it again.
// Either way no character is shown wrong, twice or not at all.
TEST(Sharing, AStartEdgeThatReachesTheLineLateCostsNoCharacter) {
    struct Case {
        const char* name;
        bool avoid, dates;
        std::string shown;  // intact, by a reader that samples the gap
    };
    const Case cases[] = {
        {"listening, the line dates the edge", true, true, "Hallo"},
        {"plain, the line dates the edge", false, true, "Hallo"},
        {"listening, nobody dates the edge", true, false, "Hallo"},
        {"plain, nobody dates the edge", false, false, "allo"},
    };
    for (const Case& c : cases) {
        for (const Clock::Time late : {kBit * 6 / 10, kBit, 3 * kBit}) {
            Station station{"Hallo", 0ms, c.avoid};
            station.slowFirstRise = late;
            station.dates = c.dates;
            const Outcome out = RunStations({station});
            std::string shown;
            for (const ReadFrame& frame : ReadFramesWithGap(out.wave, kBit)) {
                if (frame.intact) {
                    EXPECT_EQ(frame.source, 1) << c.name;
                    shown += static_cast<char>(frame.data);
                }
            }
            EXPECT_EQ(shown, c.shown) << c.name << ", " << late.count() << " ns late";
            EXPECT_EQ(out.ends[0], TSendeEnde::Gesendet) << c.name;
        }
    }
}

// A listening station that gives way to a plain one sends that character again.
TEST(Sharing, AListeningStationGivesWayToAPlainOneAndSendsAgain) {
    const std::vector<Station> stations = {{"Guten Morgen"}, {"Hallo Welt", kBit / 8, false}};
    const Outcome out = RunStations(stations);
    EXPECT_GT(out.retries[0], 0U);
    EXPECT_EQ(out.ends[0], TSendeEnde::Gesendet);
    std::string listened;
    for (const ReadFrame& frame : ReadFrames(out.wave, kBit)) {
        if (frame.source == 2) {
            EXPECT_TRUE(frame.intact);  // the plain text is untouched
        }
        if (frame.source == 1 && frame.intact) {
            listened += static_cast<char>(frame.data);
        }
    }
    EXPECT_EQ(listened, "Guten Morgen");
}

// A listening station held up inside a frame past the middle of a bit sends
// that character again; the broken frame never reads as intact, so no
// character is shown twice, none wrong and none goes missing. Holds end a
// third of a bit (read right: nothing to send again), a little more than
// half a bit (read wrong) or several bits after an edge.
TEST(Sharing, AStationHeldUpInsideAFrameSendsTheCharacterAgainAndNoneTwice) {
    struct Case {
        const char* name;
        std::string text;
        Pause held;  // from the first start edge
        std::string plain = "";  // what a reader that ignores the gap shows, where not the text
    };
    const Clock::Time eighth = kBit / 8;
    const std::vector<Case> cases = {
        {"a third of a bit past a source edge", "C", {5 * kBit - eighth, kBit / 3 + eighth}},
        {"past the middle of a data bit", "C", {10 * kBit - eighth, 6 * eighth}},
        {"into the check value", "Tag", {17 * kBit - eighth, 2 * kBit}},
        {"at the last check bit", "Tag", {20 * kBit - eighth, 6 * eighth}},
        {"for ten bits", "Hallo", {4 * kBit - eighth, 10 * kBit}},
        {"a host's long pause", "Hallo", {9 * kBit - eighth, 100ms}},
        // Its bits went out whole, but the gap began with a 1.
        {"past the middle of the gap's first bit", "Wer", {21 * kBit - eighth, 6 * eighth}, "WWer"},
    };
    for (const Case& c : cases) {
        // Alone on a line at rest, the first frame starts at kPress.
        const Outcome out = RunStations({{c.text, 0ms, true, true, c.held}});
        std::string plain;
        for (const ReadFrame& frame : ReadFrames(out.wave, kBit)) {
            if (frame.intact) {
                plain += static_cast<char>(frame.data);
                EXPECT_EQ(frame.source, 1) << c.name;
            }
        }
        EXPECT_EQ(plain, c.plain.empty() ? c.text : c.plain) << c.name;
        // The receivers of this program, which want the gap at rest too.
        std::string shown;
        for (const TDekodierterRahmen& frame :
             DekodiereRahmen(AsChanges(out.wave), std::chrono::nanoseconds{kBit}.count())) {
            shown += frame.Intakt ? std::string(1, static_cast<char>(frame.Felder.Zeichen)) : "";
        }
        EXPECT_EQ(shown, c.text) << c.name;
        EXPECT_EQ(out.ends[0], TSendeEnde::Gesendet) << c.name;
        EXPECT_EQ(out.retries[0], 0U) << c.name << ": counted as giving way";
    }
}

// At 1 ms bits half a bit is no whole number of milliseconds. A station
// held up a tenth of a bit as its first frame ('W', ending in a 1) ends has
// not missed the middle of the gap's first bit: it sends no character twice.
TEST(Sharing, AStationAtRate1000HeldUpBrieflySendsEveryCharacterOnce) {
    const std::string text = "Wer wo was";
    const Clock::Time bit = 1ms;
    const Outcome out = RunStations({{text, 0ms, true, true, {21 * bit - 10us, 110us}, 1000}});
    EXPECT_EQ(out.ends[0], TSendeEnde::Gesendet);
    std::string intact;
    for (const ReadFrame& frame : ReadFrames(out.wave, 1ms)) {
        intact += frame.intact ? std::string(1, static_cast<char>(frame.data)) : "~";
    }
    EXPECT_EQ(intact, text);
}

// A listening station held up late in its frame, or in its gap, may wake
// after a station that saw the line rest long enough has begun. The 1 it
// then reads rose after the moment of the bit it belongs to: no conflict, as
// a read on time would have shown, so no character arrives twice.
TEST(Sharing, AStationHeldUpTillAnotherBeginsSendsNoCharacterTwice) {
    const std::string first = "Hallo", second = "Welt";
    for (int at = 12; at <= 23; ++at) {
        for (const int length : {15, 25, 35}) {
            const std::string name = "held at bit " + std::to_string(at) + " for " + std::to_string(length);
            const Pause held{at * kBit - kBit / 8, length * kBit};
            const Outcome out = RunStations({{first, 0ms, true, true, held}, {second, 2 * kBit}});
            std::map<int, std::string> intact;
            for (const TDekodierterRahmen& frame :
                 DekodiereRahmen(AsChanges(out.wave), std::chrono::nanoseconds{kBit}.count())) {
                intact[frame.Felder.QAdr] +=
                    frame.Intakt ? std::string(1, static_cast<char>(frame.Felder.Zeichen)) : "";
            }
            EXPECT_EQ(intact[1], first) << name;
            EXPECT_EQ(intact[2], second) << name;
        }
    }
}

// Two crossed stations: each reads only the other, so its own start bit
// never comes back; it sends its frames as the plain sender does.
TEST(Sharing, AStationThatDoesNotHearItselfSendsLikeThePlainSender) {
    const Outcome out = RunStations({{"Hallo Welt", 0ms, true, false}});
    EXPECT_EQ(out.ends[0], TSendeEnde::Gesendet);
    EXPECT_EQ(out.retries[0], 0U);
    const Waveform& own = out.driven[0];
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(Shifted(own, -own.front().at), PlainAlone("Hallo Welt", 0));
    // Without a record of the line it waits for a rest of its own first.
    EXPECT_LE(own.front().at - kPress, 7 * kBit);
}

TEST(Sharing, ALineHeldAtOneIsReportedAfterABoundedWaitOrLeftOnStop) {
    const auto holdLine = [](SharedLine& line, std::vector<TSender*>& senders) {
        line.Drive(static_cast<int>(senders.size()), true);
    };
    const Clock::Time bound = TLeitungsruhe::BelegtNach(kBit);
    {
        const Outcome out = RunStations({{"Hallo"}}, {{kPress - 5ms, holdLine}});
        EXPECT_EQ(out.ends[0], TSendeEnde::LeitungBelegt);
        EXPECT_GE(out.endTimes[0] - (kPress - 5ms), bound);
        EXPECT_LE(out.endTimes[0] - (kPress - 5ms), bound + kBit);
        EXPECT_TRUE(out.driven[0].empty());
    }
    {
        const auto stop = [](SharedLine&, std::vector<TSender*>& senders) { senders[0]->Terminate(); };
        const Outcome out = RunStations({{"Hallo"}}, {{kPress - 5ms, holdLine}, {kPress + 300ms, stop}});
        EXPECT_EQ(out.ends[0], TSendeEnde::Abgebrochen);
        EXPECT_LE(out.endTimes[0] - (kPress + 300ms), kBit);
        EXPECT_TRUE(out.driven[0].empty());
    }
}

// A plain station starting at any quarter bit of a listening one's frame: the
// listening one gives way, and the receivers of this program read what a
// plain reader reads from each sender's own frames: the plain text whole and
// intact, the listening one's text once, the frame it broke off marked as
// such. An offset of whole bits leaves the broken frame's edges where the
// plain one's lie: nothing tells the two apart, as before.
TEST(Sharing, AFrameBrokenOffForAPlainStationIsShownAsSuchAndThePlainTextWhole) {
    const std::string listening = "Gut", plain = "Hallo";
    int recovered = 0, offRaster = 0;
    for (int k = 1; k < 96; ++k) {
        const Outcome out = RunStations({{listening}, {plain, k * kBit / 4, false}});
        std::map<int, std::string> intact;
        int brokenOff = 0;
        for (const TDekodierterRahmen& frame :
             DekodiereRahmen(AsChanges(out.wave), std::chrono::nanoseconds{kBit}.count())) {
            if (frame.Intakt) {
                intact[frame.Felder.QAdr] += static_cast<char>(frame.Felder.Zeichen);
            }
            brokenOff += frame.Grund == kGrundAbgebrochen ? 1 : 0;
        }
        std::string sent;
        for (const ReadFrame& frame : ReadFrames(out.driven[1], kBit)) {
            sent += frame.intact ? static_cast<char>(frame.data) : '~';
        }
        ASSERT_EQ(sent, plain) << k;
        // Nothing wrong, nothing twice: at most the plain text's first characters go missing.
        EXPECT_TRUE(plain.size() >= intact[2].size() &&
                    plain.compare(plain.size() - intact[2].size(), std::string::npos, intact[2]) == 0)
            << k << ": " << intact[2];
        // Its frame spoilt, even only in its gap, the listening station sends
        // the character again. On this clock a rise at the last gap sample
        // comes after the station's read there, before the receivers' read.
        const bool tie = k == 4 * (kRahmenBits + kLueckeBits) + 2;
        EXPECT_EQ(intact[1], tie ? listening.substr(1) : listening) << k;
        EXPECT_LE(brokenOff, 1) << k;
        const std::vector<ReadFrame> own = ReadFrames(out.driven[0], kBit);
        if (own.empty() || own.front().intact) {
            continue;  // it broke off no frame: a conflict it read only in its gap, or none
        }
        if (k % 4 != 0) {
            ++offRaster;
            recovered += intact[2] == plain && brokenOff == 1 ? 1 : 0;
        }
    }
    EXPECT_GE(recovered * 8, offRaster * 7) << recovered << " of " << offRaster;
}

}  // namespace
}  // namespace linkwart
