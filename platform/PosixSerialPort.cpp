/*
 * Drives a serial device's modem lines through ioctl: RTS and DTR are outputs, CTS is the input,
 * and no data bytes are read or written. OpenSerialDevice claims the device, then turns hardware
 * flow control off, and only a descriptor that passed both steps is handed to a port, which owns
 * it until destruction. Failures come back as errno values with a null port.
 */
#include "PosixSerialPort.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace linkwart {
namespace {

class PosixSerialPort final : public ComPort {
public:
    explicit PosixSerialPort(int fd) : fd_(fd) {}
    ~PosixSerialPort() override {
        // The exclusive flag belongs to the terminal, not to this descriptor, so closing alone
        // could leave it set while another descriptor is still open.
        ioctl(fd_, TIOCNXCL);
        close(fd_);
    }

    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    bool EscapeCommFunction(CommFunction function) override {
        const int bits = function == CLRDTR ? TIOCM_DTR : TIOCM_RTS;
        // Both requests touch only the bits given, so the other output keeps its state; whatever
        // is not SETRTS clears its line.
        const unsigned long request = function == SETRTS ? TIOCMBIS : TIOCMBIC;
        return ioctl(fd_, request, &bits) == 0;
    }

    bool GetCommModemStatus(std::uint32_t& status) override {
        int bits = 0;
        if (ioctl(fd_, TIOCMGET, &bits) != 0) {
            return false;
        }
        status = (bits & TIOCM_CTS) != 0 ? MS_CTS_ON : 0;
        return true;
    }

    // TIOCMIWAIT would block without a timeout and some USB adapters never
    // answer it, so an idle line is polled with short sleeps instead.
    void WaitForInputChange(std::chrono::nanoseconds timeout, std::chrono::nanoseconds pollInterval) override {
        const auto pause = std::min(timeout, pollInterval);
        const timespec ts{0, static_cast<long>(pause.count())};
        nanosleep(&ts, nullptr);
    }

private:
    int fd_;
};

int ClearHardwareFlowControl(int fd) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) {
        return errno;
    }
    if ((settings.c_cflag & CRTSCTS) == 0) {
        return 0;
    }
    settings.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    return tcsetattr(fd, TCSANOW, &settings) == 0 ? 0 : errno;
}

// TIOCEXCL keeps other programs out; the lock also keeps out a second
// Linkwart run by root, which TIOCEXCL lets through.
int TakeExclusively(int fd) {
    if (ioctl(fd, TIOCEXCL) != 0) {
        return errno;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK ? EBUSY : errno;
    }
    return 0;
}

}  // namespace

OpenResult OpenSerialDevice(const std::string& path) {
    // O_NONBLOCK keeps open from waiting for a carrier, and O_NOCTTY keeps the device from
    // becoming the controlling terminal.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return {nullptr, errno};
    }
    int error = TakeExclusively(fd);
    if (error == 0) {
        error = ClearHardwareFlowControl(fd);
    }
    if (error != 0) {
        close(fd);
        return {nullptr, error};
    }
    return {std::make_unique<PosixSerialPort>(fd), 0};
}

}  // namespace linkwart
