#include "PosixSerialPort.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace linkwart {
namespace {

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

    OpenResult opened = OpenSerialDevice(terminal.Path());
    ASSERT_EQ(opened.error, 0);
    EXPECT_EQ(terminal.ControlFlags(), before & ~static_cast<tcflag_t>(CRTSCTS));
}

TEST(SerialPort, IsUsedByOneStationAtATime) {
    PseudoTerminal terminal;
    OpenResult first = OpenSerialDevice(terminal.Path());
    ASSERT_EQ(first.error, 0);
    OpenResult second = OpenSerialDevice(terminal.Path());
    EXPECT_EQ(second.port, nullptr);
    EXPECT_EQ(second.error, EBUSY);

    first.port.reset();
    EXPECT_NE(OpenSerialDevice(terminal.Path()).port, nullptr);
}

TEST(SerialPort, ADeviceWithoutModemLinesReportsFailure) {
    PseudoTerminal terminal;
    OpenResult opened = OpenSerialDevice(terminal.Path());
    ASSERT_NE(opened.port, nullptr);
    std::uint32_t status = 0;
    EXPECT_FALSE(opened.port->GetCommModemStatus(status));
}

}  // namespace
}  // namespace linkwart
