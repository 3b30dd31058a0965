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

// Points COM<n> at `device` for the life of the object.
class PortVariable {
public:
    PortVariable(int number, const std::string& device) : name_("LINKWART_COM" + std::to_string(number)) {
        setenv(name_.c_str(), device.c_str(), 1);
    }
    ~PortVariable() { unsetenv(name_.c_str()); }

private:
    std::string name_;
};

TEST(DeviceForPort, CommandLineThenEnvironmentThenChoiceThenTheSerialDevices) {
    PortVariable com1(1, "sim:from-environment");
    SetChosenDevice(1, "sim:chosen");
    SetChosenDevice(4, "/dev/ttyUSB0");
    EXPECT_EQ(DeviceForPort("COM1"), "sim:from-environment");
    EXPECT_EQ(DeviceForPort("COM4"), "/dev/ttyUSB0");
    SetCommandLineDevice(1, "sim:from-command-line");
    EXPECT_EQ(DeviceForPort("COM1"), "sim:from-command-line");
    EXPECT_EQ(SourceForPort(1), PortSource::CommandLine);
    SetCommandLineDevice(1, "");
    SetChosenDevice(1, "");
    SetChosenDevice(4, "");
    EXPECT_EQ(DeviceForPort("COM4"), "/dev/ttyS3");
    EXPECT_EQ(SourceForPort(4), PortSource::Default);
}

// A default names the device only where nothing else does, and leaves the
// port choosable.
TEST(DeviceForPort, ADefaultFromTheEnvironmentYieldsToAChoice) {
    setenv("LINKWART_DEFAULT_COM1", "sim:demo", 1);
    setenv("LINKWART_DEFAULT_COM2", "", 1);
    EXPECT_EQ(DeviceForPort("COM1"), "sim:demo");
    EXPECT_EQ(SourceForPort(1), PortSource::Default);
    EXPECT_EQ(DeviceForPort("COM2"), "/dev/ttyS1");
    SetChosenDevice(1, "sim:chosen");
    EXPECT_EQ(DeviceForPort("COM1"), "sim:chosen");
    PortVariable com1(1, "sim:from-environment");
    EXPECT_EQ(DeviceForPort("COM1"), "sim:from-environment");
    SetChosenDevice(1, "");
    unsetenv("LINKWART_DEFAULT_COM1");
    unsetenv("LINKWART_DEFAULT_COM2");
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

TEST(DeviceForPort, EnvironmentFirstThenTheSerialDevices) {
    PortVariable com2(2, "sim:classroom");
    EXPECT_EQ(DeviceForPort("COM2"), "sim:classroom");
    EXPECT_EQ(DeviceForPort("COM3"), "/dev/ttyS2");
    EXPECT_EQ(DeviceForPort("COM12"), "/dev/ttyS11");
    for (const char* invalid : {"COM0", "COM", "COMx", "LPT1", ""}) {
        EXPECT_EQ(DeviceForPort(invalid), "") << invalid;
    }
}

TEST(TNetzHW, OeffneLetsTheLineRestAndClearsDtr) {
    ManualClock clock;
    auto line = std::make_unique<WaveLine>(clock, test::Waveform{});
    WaveLine* wave = line.get();
    TNetzHW netz(test::OpenerFor(std::move(line)));
    netz.Oeffne(1);
    EXPECT_EQ(wave->Functions(), (std::vector<CommFunction>{CLRRTS, CLRDTR}));

    netz.SetzeLeitung(true);
    netz.SetzeLeitung(false);
    EXPECT_EQ(wave->Functions(), (std::vector<CommFunction>{CLRRTS, CLRDTR, SETRTS, CLRRTS}));
}

TEST(TNetzHW, LiesLeitungFollowsCts) {
    ManualClock clock;
    auto line = std::make_unique<WaveLine>(clock, test::Waveform{{Clock::Time{10}, true}, {Clock::Time{20}, false}});
    TNetzHW netz(test::OpenerFor(std::move(line)));
    netz.Oeffne(1);
    EXPECT_FALSE(netz.LiesLeitung());
    clock.SleepUntil(Clock::Time{10});
    EXPECT_TRUE(netz.LiesLeitung());
    clock.SleepUntil(Clock::Time{20});
    EXPECT_FALSE(netz.LiesLeitung());
}

TEST(TNetzHW, FailedOpenReturnsErrnoAndHoldsNoPort) {
    PortVariable com1(1, "/nonexistent/linkwart-test");
    PortVariable com2(2, "/dev/null");  // exists, but is no serial port
    PortVariable com3(3, "");           // set, but names no device
    TNetzHW netz;
    EXPECT_EQ(netz.Oeffne(1), ENOENT);
    EXPECT_EQ(netz.Oeffne(2), ENOTTY);
    EXPECT_EQ(netz.Oeffne(3), ENOENT);

    netz.SetzeLeitung(true);  // nothing to drive, nothing happens
    EXPECT_FALSE(netz.LiesLeitung());
    netz.Schliesse();
}

TEST(TNetzHW, StatusThatCannotBeReadCountsAsRestAndIsReportedOnce) {
    class BrokenPort : public ComPort {
        bool EscapeCommFunction(CommFunction) override { return false; }
        bool GetCommModemStatus(std::uint32_t& status) override {
            status = MS_CTS_ON;  // garbage a failed call might leave behind
            return false;
        }
        void WaitForInputChange(std::chrono::nanoseconds, std::chrono::nanoseconds) override {}
        ChangeRecord ReadChanges(std::vector<TPegelwechsel>&) override { return {0, 0, EIO}; }
    };
    TNetzHW netz([](const std::string&) { return OpenResult{std::make_unique<BrokenPort>(), 0}; });
    // Which opening each report was about, as the window tells stale reports apart.
    std::vector<unsigned> reported;
    netz.SetOnFehler([&reported, &netz](int) { reported.push_back(netz.Oeffnung()); });
    netz.Oeffne(1);
    EXPECT_FALSE(netz.LiesLeitung());
    netz.SetzeLeitung(true);
    EXPECT_FALSE(netz.LiesLeitung());
    EXPECT_EQ(reported, std::vector<unsigned>{1});

    netz.Oeffne(1);  // the same port again: a port of its own, reported again
    EXPECT_FALSE(netz.LiesLeitung());
    EXPECT_EQ(reported, (std::vector<unsigned>{1, 2}));
}

TEST(TNetzHW, FailedOpenAfterAPortLeavesNone) {
    ManualClock clock;
    TNetzHW netz(test::OpenerFor(std::make_unique<WaveLine>(clock, test::Waveform{{Clock::Time{0}, true}})));
    EXPECT_EQ(netz.Oeffne(1), 0);
    EXPECT_TRUE(netz.LiesLeitung());
    EXPECT_EQ(netz.Oeffne(2), EBUSY);  // the test opener hands out its one line only once
    EXPECT_FALSE(netz.LiesLeitung());
}

}  // namespace
}  // namespace linkwart
