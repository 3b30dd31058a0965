#include "PosixSerialPort.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <linux/futex.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>
#include <optional>

#include "ChangeWatch.h"
#include "CtsReads.h"
#include "MonotonicTime.h"

namespace linkwart {
namespace {

int WakeSignal();

// The driver's low-latency mode: a USB adapter's driver then reports a line
// change within about 1 ms instead of after its latency timer (16 ms for
// FTDI). Whether the flag was changed; a driver without the mode (a
// pseudo-terminal, some adapters) refuses, and the port works without it.
bool SetLowLatency(int fd, bool on) {
    serial_struct info{};
    if (ioctl(fd, TIOCGSERIAL, &info) != 0 || ((info.flags & ASYNC_LOW_LATENCY) != 0) == on) {
        return false;
    }
    info.flags = on ? info.flags | ASYNC_LOW_LATENCY : info.flags & ~ASYNC_LOW_LATENCY;
    return ioctl(fd, TIOCSSERIAL, &info) == 0;
}

class PosixSerialPort final : public ComPort {
public:
    PosixSerialPort(int fd, bool lowLatencyOurs) : fd_(fd), lowLatencyOurs_(lowLatencyOurs) {
        watch_.emplace([fd] { return ioctl(fd, TIOCMIWAIT, TIOCM_CTS) == 0 ? 0 : errno; },
                       [](std::thread& waiter) { pthread_kill(waiter.native_handle(), WakeSignal()); });
    }
    ~PosixSerialPort() override {
        watch_.reset();  // its thread waits on the descriptor: it ends before the descriptor is closed
        if (lowLatencyOurs_) {
            SetLowLatency(fd_, false);
        }
        ioctl(fd_, TIOCNXCL);  // opening refused a device someone else held exclusively
        close(fd_);
    }

    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    bool SetOutput(PortOutput function) override {
        const int bits = function == PortOutput::ClearDtr ? TIOCM_DTR : TIOCM_RTS;
        const unsigned long request = function == PortOutput::SetRts ? TIOCMBIS : TIOCMBIC;
        return ioctl(fd_, request, &bits) == 0;
    }

    bool ReadModemStatus(std::uint32_t& status) override {
        int bits = 0;
        if (ioctl(fd_, TIOCMGET, &bits) != 0) {
            return false;
        }
        status = (bits & TIOCM_CTS) != 0 ? kCtsBit : 0;
        return true;
    }

    // The kernel does not date CTS changes: the port is read, and each change
    // dated when the watch woke for it, else between this read and the last.
    // The driver's count of transitions shows changes that came and went in between.
    ChangeRecord ReadChanges(std::vector<TPegelwechsel>& out) override {
        // Taken before the read: a change the read misses still ends the next wait.
        seen_ = watch_->Changes();
        const std::optional<std::int64_t> woke = watch_->TakeFirstWake();
        int bits = 0;
        if (ioctl(fd_, TIOCMGET, &bits) != 0) {
            return {0, 0, errno};
        }
        const std::int64_t now = MonotonicNow().count();
        const bool level = (bits & TIOCM_CTS) != 0;
        if (!reads_) {
            reads_.emplace(level, now, Transitions());
            out.push_back({now, level});
        } else {
            const std::size_t before = out.size();
            reads_->Read(level, now, Transitions(), out, woke);
            watch_->NoteRead(out.size() > before, woke.has_value());
        }
        return {0, now, 0};
    }

    // An idle line waits for the watch to see a change (costs nothing while
    // nothing moves) once the watch has shown that its driver answers; until
    // then, and where the driver cannot tell, it is polled. The poll's
    // pause is a futex wait on the cancel word: as cheap as a plain sleep (a
    // poll on an eventfd costs a fifth more per wake-up), and a closing port
    // ends it at once.
    void WaitForInputChange(std::chrono::nanoseconds timeout, std::chrono::nanoseconds pollInterval) override {
        if (watch_->Usable()) {
            watch_->WaitFor(seen_, watch_->Pause(timeout, pollInterval));
            return;
        }
        const auto pause = std::max(std::min(timeout, pollInterval), std::chrono::nanoseconds{0});
        const timespec ts = ToTimespec(pause);
        syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&cancelled_), FUTEX_WAIT_PRIVATE, 0, &ts, nullptr, 0);
    }

    // Stays set: every later wait on this port returns at once too.
    void CancelWait() override {
        cancelled_.store(1);
        watch_->Cancel();
        syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&cancelled_), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr,
                0);
    }

private:
    // Empty where the driver keeps no count (some USB adapters).
    std::optional<std::uint32_t> Transitions() const {
        serial_icounter_struct counts{};
        if (ioctl(fd_, TIOCGICOUNT, &counts) != 0) {
            return std::nullopt;
        }
        return static_cast<std::uint32_t>(counts.cts);
    }

    int fd_;
    bool lowLatencyOurs_;  // switched on by this port: switched off again on closing
    std::atomic<std::uint32_t> cancelled_{0};
    std::optional<CtsReads> reads_;  // the reader's thread only
    std::uint32_t seen_ = 0;         // the watch's count at the last read: the reader's thread only
    std::optional<ChangeWatch> watch_;
};

// Breaks off the watch's wait in the kernel: a signal whose handler does
// nothing, installed without SA_RESTART so that the wait returns EINTR.
// Only the watch thread is sent it.
int WakeSignal() {
    static const int signal = [] {
        const int number = SIGRTMIN + 4;
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        sigaction(number, &action, nullptr);
        return number;
    }();
    return signal;
}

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

// The kernel lets root open a device that another program holds with
// TIOCEXCL, so the flag is looked at first; and the flag is set only where
// it was clear, so closing never frees a device someone else had locked.
// The lock also keeps out a second Linkwart (root or not).
int TakeExclusively(int fd) {
    int held = 0;
    if (ioctl(fd, TIOCGEXCL, &held) != 0) {
        return errno;
    }
    if (held != 0) {
        return EBUSY;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK ? EBUSY : errno;
    }
    return ioctl(fd, TIOCEXCL) == 0 ? 0 : errno;
}

// A pseudo-terminal or a USB device without handshake lines refuses the
// modem-line calls; better to say so now than to send into nothing.
int CheckModemLines(int fd) {
    int bits = 0;
    return ioctl(fd, TIOCMGET, &bits) == 0 ? 0 : errno;
}

int Prepare(int fd, ModemLines modemLines) {
    int error = TakeExclusively(fd);
    if (error == 0) {
        error = ClearHardwareFlowControl(fd);
    }
    if (error == 0 && modemLines == ModemLines::Required) {
        error = CheckModemLines(fd);
    }
    if (error != 0 && error != EBUSY) {
        ioctl(fd, TIOCNXCL);  // ours: it was clear before
    }
    return error;
}

}  // namespace

OpenResult OpenSerialDevice(const std::string& path, ModemLines modemLines) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return {nullptr, errno};
    }
    if (const int error = Prepare(fd, modemLines); error != 0) {
        close(fd);
        return {nullptr, error};
    }
    // Where the mode was on already, someone else wanted it: it stays on.
    return {std::make_unique<PosixSerialPort>(fd, SetLowLatency(fd, true)), 0};
}

}  // namespace linkwart
