#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "PosixSerialPort.h"
#include "mTNetzHW.h"

namespace linkwart {
namespace {

using namespace std::chrono_literals;

// A pseudo-terminal stands in for a serial device: it has termios settings
// and exclusive use, but no modem lines.
class PseudoTerminal {
public:
    PseudoTerminal() : master_(posix_openpt(O_RDWR | O_NOCTTY)) {
        grantpt(master_);
        unlockpt(master_);
        path_ = ptsname(master_);
    }
    ~PseudoTerminal() { close(master_); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& Path() const { return path_; }

    tcflag_t ControlFlags() const {
        const int fd = open(path_.c_str(), O_RDWR | O_NOCTTY);
        termios settings{};
        tcgetattr(fd, &settings);
        close(fd);
        return settings.c_cflag;
    }

    void SetControlFlags(tcflag_t flags) const {
        const int fd = open(path_.c_str(), O_RDWR | O_NOCTTY);
        termios settings{};
        tcgetattr(fd, &settings);
        settings.c_cflag = flags;
        tcsetattr(fd, TCSANOW, &settings);
        close(fd);
    }

private:
    int master_;
    std::string path_;
};

TEST(SerialPort, ClearsHardwareFlowControlAndNothingElse) {
    PseudoTerminal terminal;
    terminal.SetControlFlags(terminal.ControlFlags() | CRTSCTS);
    const tcflag_t before = terminal.ControlFlags();
    ASSERT_NE(before & CRTSCTS, 0U);

    OpenResult opened = OpenSerialDevice(terminal.Path(), ModemLines::NotChecked);
    ASSERT_EQ(opened.error, 0);
    EXPECT_EQ(terminal.ControlFlags(), before & ~static_cast<tcflag_t>(CRTSCTS));
}

TEST(SerialPort, IsUsedByOneStationAtATime) {
    PseudoTerminal terminal;
    OpenResult first = OpenSerialDevice(terminal.Path(), ModemLines::NotChecked);
    ASSERT_EQ(first.error, 0);
    OpenResult second = OpenSerialDevice(terminal.Path(), ModemLines::NotChecked);
    EXPECT_EQ(second.port, nullptr);
    EXPECT_EQ(second.error, EBUSY);

    first.port.reset();
    EXPECT_NE(OpenSerialDevice(terminal.Path(), ModemLines::NotChecked).port, nullptr);
}

TEST(SerialPort, ADeviceWithoutModemLinesReportsFailure) {
    PseudoTerminal terminal;
    OpenResult opened = OpenSerialDevice(terminal.Path(), ModemLines::NotChecked);
    ASSERT_NE(opened.port, nullptr);
    std::uint32_t status = 0;
    EXPECT_FALSE(opened.port->ReadModemStatus(status));
}

bool ExclusiveFlag(int fd) {
    int held = 0;
    EXPECT_EQ(ioctl(fd, TIOCGEXCL, &held), 0);
    return held != 0;
}

// What answers no modem-line call is refused at once, and left as it was.
TEST(SerialPort, ADeviceWithoutModemLinesIsRefusedAtOpen) {
    PseudoTerminal terminal;
    char file[] = "/tmp/lwtest-serial-XXXXXX";
    close(mkstemp(file));
    const std::pair<std::string, int> cases[] = {
        {terminal.Path(), ENOTTY}, {"/dev/null", ENOTTY}, {file, ENOTTY}, {"/nonexistent/ttyUSB0", ENOENT}};
    for (const auto& [path, error] : cases) {
        OpenResult opened = OpenSerialDevice(path);
        EXPECT_EQ(opened.port, nullptr) << path;
        EXPECT_EQ(opened.error, error) << path;
    }
    const int other = open(terminal.Path().c_str(), O_RDWR | O_NOCTTY);
    EXPECT_FALSE(ExclusiveFlag(other));  // nothing left held
    close(other);
    unlink(file);
}

// Another program holds the device with TIOCEXCL: refused, root included,
// and its flag stays set; our own flag goes when we close.
TEST(SerialPort, RespectsAnotherProgramsExclusiveUse) {
    PseudoTerminal terminal;
    const int other = open(terminal.Path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_EQ(ioctl(other, TIOCEXCL), 0);
    OpenResult refused = OpenSerialDevice(terminal.Path(), ModemLines::NotChecked);
    EXPECT_EQ(refused.port, nullptr);
    EXPECT_EQ(refused.error, EBUSY);
    EXPECT_TRUE(ExclusiveFlag(other));

    ASSERT_EQ(ioctl(other, TIOCNXCL), 0);
    OpenResult ours = OpenSerialDevice(terminal.Path(), ModemLines::NotChecked);
    ASSERT_NE(ours.port, nullptr);
    EXPECT_TRUE(ExclusiveFlag(other));
    ours.port.reset();
    EXPECT_FALSE(ExclusiveFlag(other));
    close(other);
}

// Com1 and Com2 name one device, opened again at each switch; the receiver
// waits on it the whole time, in waits far longer than a switch. Each
// switch finds the device closed.
TEST(TNetzHW, SwitchingBetweenPortsOfOneDeviceWhileTheReceiverWaits) {
    PseudoTerminal terminal;
    TNetzHW netz([&terminal](const std::string&) { return OpenSerialDevice(terminal.Path(), ModemLines::NotChecked); });
    std::atomic<bool> stop{false};
    std::thread receiver([&] {
        while (!stop.load()) {
            netz.LiesLeitung();
            netz.WarteAufAenderung(200ms, 200ms);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(netz.Oeffne(terminal.Path()), 0) << i;
        std::this_thread::sleep_for(1ms);  // the receiver is back in its wait
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);  // no switch sat out a wait
    netz.Schliesse();
    EXPECT_NE(OpenSerialDevice(terminal.Path(), ModemLines::NotChecked).port, nullptr);
    stop.store(true);
    receiver.join();
}

}  // namespace
}  // namespace linkwart
