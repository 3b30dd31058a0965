#include "Dialogs.h"
#include "WaveLine.h"
#include "mTNetzHW.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace linkwart {
namespace {

using test::WaveLine;

// Collects what would have been shown to the user.
class MessageCapture {
public:
    MessageCapture() {
        SetMessageSink([this](const std::string& text) { shown.push_back(text); });
    }
    ~MessageCapture() { SetMessageSink(nullptr); }
    std::vector<std::string> shown;
};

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

TEST(TNetzHW, FailedOpenShowsErrnoAndHoldsNoPort) {
    MessageCapture messages;
    PortVariable com1(1, "/nonexistent/linkwart-test");
    PortVariable com2(2, "/dev/null");  // exists, but is no serial port
    TNetzHW netz;
    netz.Oeffne(1);
    netz.Oeffne(2);
    EXPECT_EQ(messages.shown, (std::vector<std::string>{"Fehler: 2", "Fehler: 25"}));

    netz.SetzeLeitung(true);  // nothing to drive, nothing happens
    EXPECT_FALSE(netz.LiesLeitung());
    netz.Schliesse();
    EXPECT_EQ(messages.shown.size(), 2U);
}

TEST(TNetzHW, StatusThatCannotBeReadCountsAsRest) {
    class BrokenPort : public ComPort {
        bool EscapeCommFunction(CommFunction) override { return false; }
        bool GetCommModemStatus(std::uint32_t& status) override {
            status = MS_CTS_ON;  // garbage a failed call might leave behind
            return false;
        }
        void WaitForInputChange(std::chrono::nanoseconds) override {}
    };
    TNetzHW netz(test::OpenerFor(std::make_unique<BrokenPort>()));
    netz.Oeffne(1);
    EXPECT_FALSE(netz.LiesLeitung());
}

TEST(TNetzHW, FailedOpenAfterAPortLeavesNone) {
    MessageCapture messages;
    ManualClock clock;
    TNetzHW netz(test::OpenerFor(std::make_unique<WaveLine>(clock, test::Waveform{{Clock::Time{0}, true}})));
    netz.Oeffne(1);
    EXPECT_TRUE(netz.LiesLeitung());
    netz.Oeffne(2);  // the test opener hands out its one line only once
    EXPECT_EQ(messages.shown, (std::vector<std::string>{"Fehler: 16"}));
    EXPECT_FALSE(netz.LiesLeitung());
}

}  // namespace
}  // namespace linkwart
