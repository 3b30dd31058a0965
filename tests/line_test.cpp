#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "WaveLine.h"
#include "mTNetzHW.h"

namespace linkwart {
namespace {

using test::WaveLine;

// Sets the variable `name` to `value` for the life of the object.
class Variable {
public:
    Variable(std::string name, const std::string& value) : name_(std::move(name)) {
        setenv(name_.c_str(), value.c_str(), 1);
    }
    ~Variable() { unsetenv(name_.c_str()); }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

private:
    std::string name_;
};

// Each port reads its own two variables; one that is set counts even when
// empty, and the sources the environment cannot know stay empty.
TEST(EnvironmentSources, ReadsEachPortsOwnVariables) {
    const Variable com1("LINKWART_COM1", "sim:from-environment");
    const Variable default1("LINKWART_DEFAULT_COM1", "sim:demo");
    const Variable com2("LINKWART_COM2", "");
    const DeviceSources port1 = EnvironmentSources(1);
    EXPECT_EQ(port1.environment, "sim:from-environment");
    EXPECT_EQ(port1.defaultDevice, "sim:demo");
    EXPECT_FALSE(port1.commandLine || port1.chosen);
    const DeviceSources port2 = EnvironmentSources(2);
    EXPECT_EQ(port2.environment, "");
    EXPECT_FALSE(port2.defaultDevice);
    EXPECT_FALSE(EnvironmentSources(12).environment);
}

TEST(DecidePortDevice, FirstSourceThatSaysSomethingWins) {
    using S = PortSource;
    const std::string n;  // a source that is there but empty
    struct Row {
        int port;
        std::optional<std::string> commandLine, environment, chosen, defaultDevice;
        std::string device;
        PortSource source;
    };
    const Row rows[] = {
        {1, "sim:c", "sim:e", "sim:w", "sim:d", "sim:c", S::CommandLine},
        {1, {}, "sim:e", "sim:w", "sim:d", "sim:e", S::Environment},
        {1, {}, n, "sim:w", "sim:d", "", S::Environment},  // set but empty: no device
        {1, {}, {}, "/dev/ttyUSB0", "sim:d", "/dev/ttyUSB0", S::Chosen},
        {1, {}, {}, {}, "sim:demo", "sim:demo", S::Default},
        {2, {}, {}, {}, n, "/dev/ttyS1", S::Default},
        {12, {}, {}, {}, {}, "/dev/ttyS11", S::Default},
    };
    for (const Row& r : rows) {
        const PortDevice decided = DecidePortDevice(r.port, {r.commandLine, r.environment, r.chosen, r.defaultDevice});
        EXPECT_EQ(decided.device, r.device) << "row with device " << r.device;
        EXPECT_EQ(decided.source, r.source) << "row with device " << r.device;
    }
}

TEST(TNetzHW, OeffneLetsTheLineRestAndClearsDtr) {
    ManualClock clock;
    auto line = std::make_unique<WaveLine>(clock, test::Waveform{});
    WaveLine* wave = line.get();
    TNetzHW netz(test::OpenerFor(std::move(line)));
    netz.Oeffne(test::kTestLine);
    EXPECT_EQ(wave->Functions(), (std::vector<PortOutput>{PortOutput::ClearRts, PortOutput::ClearDtr}));

    netz.SetzeLeitung(true);
    netz.SetzeLeitung(false);
    EXPECT_EQ(wave->Functions(), (std::vector<PortOutput>{PortOutput::ClearRts, PortOutput::ClearDtr, PortOutput::SetRts, PortOutput::ClearRts}));
}

TEST(TNetzHW, LiesLeitungFollowsCts) {
    ManualClock clock;
    auto line = std::make_unique<WaveLine>(clock, test::Waveform{{Clock::Time{10}, true}, {Clock::Time{20}, false}});
    TNetzHW netz(test::OpenerFor(std::move(line)));
    netz.Oeffne(test::kTestLine);
    EXPECT_FALSE(netz.LiesLeitung());
    clock.SleepUntil(Clock::Time{10});
    EXPECT_TRUE(netz.LiesLeitung());
    clock.SleepUntil(Clock::Time{20});
    EXPECT_FALSE(netz.LiesLeitung());
}

TEST(TNetzHW, FailedOpenReturnsErrnoAndHoldsNoPort) {
    TNetzHW netz;
    EXPECT_EQ(netz.Oeffne("/nonexistent/linkwart-test"), ENOENT);
    EXPECT_EQ(netz.Oeffne("/dev/null"), ENOTTY);  // exists, but is no serial port
    EXPECT_EQ(netz.Oeffne(""), ENOENT);           // a port no setting named

    netz.SetzeLeitung(true);  // nothing to drive, nothing happens
    EXPECT_FALSE(netz.LiesLeitung());
    netz.Schliesse();
}

TEST(TNetzHW, StatusThatCannotBeReadCountsAsRestAndIsReportedOnce) {
    class BrokenPort : public ComPort {
        bool SetOutput(PortOutput) override { return false; }
        bool ReadModemStatus(std::uint32_t& status) override {
            status = kCtsBit;  // garbage a failed call might leave behind
            return false;
        }
        void WaitForInputChange(std::chrono::nanoseconds, std::chrono::nanoseconds) override {}
        ChangeRecord ReadChanges(std::vector<TPegelwechsel>&) override { return {0, 0, EIO}; }
    };
    TNetzHW netz([](const std::string&) { return OpenResult{std::make_unique<BrokenPort>(), 0}; });
    // Which opening each report was about, as the window tells stale reports apart.
    std::vector<unsigned> reported;
    netz.SetOnFehler([&reported, &netz](int) { reported.push_back(netz.Oeffnung()); });
    netz.Oeffne(test::kTestLine);
    EXPECT_FALSE(netz.LiesLeitung());
    netz.SetzeLeitung(true);
    EXPECT_FALSE(netz.LiesLeitung());
    EXPECT_EQ(reported, std::vector<unsigned>{1});

    netz.Oeffne(test::kTestLine);  // the same port again: a port of its own, reported again
    EXPECT_FALSE(netz.LiesLeitung());
    EXPECT_EQ(reported, (std::vector<unsigned>{1, 2}));
}

TEST(TNetzHW, FailedOpenAfterAPortLeavesNone) {
    ManualClock clock;
    TNetzHW netz(test::OpenerFor(std::make_unique<WaveLine>(clock, test::Waveform{{Clock::Time{0}, true}})));
    EXPECT_EQ(netz.Oeffne(test::kTestLine), 0);
    EXPECT_TRUE(netz.LiesLeitung());
    EXPECT_EQ(netz.Oeffne(test::kTestLine), EBUSY);  // the test opener hands out its one line only once
    EXPECT_FALSE(netz.LiesLeitung());
}

}  // namespace
}  // namespace linkwart
