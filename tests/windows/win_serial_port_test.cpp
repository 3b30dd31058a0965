// The Win32 serial port against a stand-in for the device: the codes it hands
// to Windows and what it makes of Windows' answers. The codes are Win32's
// own (winbase.h): SETRTS 3, CLRRTS 4, CLRDTR 6, MS_CTS_ON 0x10, MS_DSR_ON
// 0x20, MS_RING_ON 0x40, MS_RLSD_ON 0x80.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "WinSerialPort.h"
#include "Win32.h"

namespace linkwart {
namespace {

struct Device {
    bool answers = true;
    std::uint32_t bits = 0;
    std::vector<std::uint32_t> escapes;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> waits;  // timeout, poll (ms)
    bool eventsWake = false;                                     // an EV_CTS event ends each wait
    int cancels = 0;
};

class FakeCalls final : public SerialCalls {
public:
    explicit FakeCalls(Device& device) : device_(device) {}
    bool Escape(std::uint32_t code) override {
        device_.escapes.push_back(code);
        return device_.answers;
    }
    bool ModemStatus(std::uint32_t& bits) override {
        if (device_.answers) {
            bits = device_.bits;
        }
        return device_.answers;
    }
    bool WaitForCts(std::uint32_t timeoutMs, std::uint32_t pollMs) override {
        device_.waits.emplace_back(timeoutMs, pollMs);
        return device_.eventsWake;
    }
    void Cancel() override { ++device_.cancels; }

private:
    Device& device_;
};

struct PortOnFake : ::testing::Test {
    Device device;
    PortHandle port = MakeWinSerialPort(std::make_unique<FakeCalls>(device));
};

TEST_F(PortOnFake, OutputsBecomeWin32Codes) {
    EXPECT_TRUE(port->SetOutput(PortOutput::SetRts));
    EXPECT_TRUE(port->SetOutput(PortOutput::ClearRts));
    EXPECT_TRUE(port->SetOutput(PortOutput::ClearDtr));
    EXPECT_EQ(device.escapes, (std::vector<std::uint32_t>{3, 4, 6}));
    device.answers = false;
    EXPECT_FALSE(port->SetOutput(PortOutput::SetRts));
}

TEST_F(PortOnFake, OnlyCtsCountsAndARefusalLeavesTheStatus) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0x10, kCtsBit}, {0x00, 0}, {0x20 | 0x40 | 0x80, 0}, {0xF0, kCtsBit},
    };
    for (const auto& [bits, expected] : cases) {
        device.bits = bits;
        std::uint32_t status = 0xDEAD;
        ASSERT_TRUE(port->ReadModemStatus(status));
        EXPECT_EQ(status, expected) << "bits 0x" << std::hex << bits;
    }
    device.answers = false;
    std::uint32_t status = 0xDEAD;
    EXPECT_FALSE(port->ReadModemStatus(status));
    EXPECT_EQ(status, 0xDEADu);
}

// The first read gives the starting level; a later one the change, dated
// between the two reads; a device that stops answering says so.
TEST_F(PortOnFake, ReadsDateEachChangeBetweenTwoReads) {
    std::vector<TPegelwechsel> changes;
    const ChangeRecord first = port->ReadChanges(changes);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FALSE(changes[0].Pegel);
    device.bits = 0x10;
    const ChangeRecord second = port->ReadChanges(changes);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_TRUE(changes[1].Pegel);
    EXPECT_GT(changes[1].ZeitNs, first.knownUpToNs);
    EXPECT_LE(changes[1].ZeitNs, second.knownUpToNs);
    port->ReadChanges(changes);
    EXPECT_EQ(changes.size(), 2u);  // no change, nothing new
    device.answers = false;
    EXPECT_NE(port->ReadChanges(changes).error, 0);
    EXPECT_FALSE(port->RecordsChanges());
}

// A change whose event woke the reader is dated at that wake, however late
// the reader comes to read it; the first of several wakes counts.
TEST_F(PortOnFake, AChangeThatWokeTheReaderIsDatedAtTheWake) {
    std::vector<TPegelwechsel> changes;
    port->ReadChanges(changes);
    device.bits = 0x10;
    device.eventsWake = true;
    port->WaitForInputChange(std::chrono::milliseconds{20}, std::chrono::milliseconds{5});
    Sleep(300);
    port->WaitForInputChange(std::chrono::milliseconds{20}, std::chrono::milliseconds{5});
    const ChangeRecord read = port->ReadChanges(changes);
    ASSERT_EQ(changes.size(), 2u);
    // Halfway between the reads would be about 150 ms before the second.
    EXPECT_LT(changes[1].ZeitNs, read.knownUpToNs - 200'000'000) << "dated at the wake";
}

// Milliseconds rounded up: a wait of a fraction of one must not become a
// wait of none, which would keep a core busy on an idle line.
TEST_F(PortOnFake, WaitsInWholeMillisecondsAndCancels) {
    using std::chrono::microseconds;
    port->WaitForInputChange(microseconds{20'000}, microseconds{5'000});
    port->WaitForInputChange(microseconds{300}, microseconds{125});
    port->WaitForInputChange(microseconds{2'000}, microseconds{5'000});
    EXPECT_EQ(device.waits, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{20, 5}, {1, 1}, {2, 2}}));
    port->CancelWait();
    EXPECT_EQ(device.cancels, 1);
}

}  // namespace
}  // namespace linkwart
