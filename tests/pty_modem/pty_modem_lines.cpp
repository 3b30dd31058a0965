// Gives a pseudo-terminal the modem lines of a serial port, for Wine's serial
// calls in the Windows tests: a pseudo-terminal has none, and Wine answers
// each EscapeCommFunction and GetCommModemStatus on one with an error. Loaded
// into the Wine process with LD_PRELOAD, it answers the modem-line requests
// of ioctl for one terminal and passes every other call through.
//
// The lines live in the folder named by LINKWART_PTY_MODEM, shared with the
// Linux side of the test:
//   tty    a symbolic link to the pseudo-terminal whose lines these are;
//   cts    "LEVEL CHANGES", written by the test (replaced whole, by rename):
//          the CTS level and how often it has changed so far;
//   lines  appended here: one line "NANOSECONDS NAME LEVEL" per change of RTS
//          or DTR, NANOSECONDS on CLOCK_MONOTONIC.
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using IoctlFunction = int (*)(int, unsigned long, ...);

struct Cts {
    bool level = false;
    int changes = 0;
};

bool Path(char (&out)[4096], const char* name) {
    const char* folder = std::getenv("LINKWART_PTY_MODEM");
    return folder != nullptr && std::snprintf(out, sizeof out, "%s/%s", folder, name) < static_cast<int>(sizeof out);
}

// Whether `fd` is the terminal named by the folder's link (a second open of
// it, or a copy the Wine server passed over, is the same device).
bool IsOurTerminal(int fd) {
    char link[4096];
    struct stat ours = {};
    struct stat theirs = {};
    return Path(link, "tty") && ::stat(link, &ours) == 0 && ::fstat(fd, &theirs) == 0 && S_ISCHR(theirs.st_mode) &&
           theirs.st_rdev == ours.st_rdev;
}

Cts ReadCts() {
    Cts cts;
    char path[4096];
    char text[64] = {};
    if (!Path(path, "cts")) {
        return cts;
    }
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return cts;
    }
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    int level = 0;
    int changes = 0;
    if (got > 0 && std::sscanf(text, "%d %d", &level, &changes) == 2) {
        cts.level = level != 0;
        cts.changes = changes;
    }
    return cts;
}

// RTS and DTR as the Wine side last set them; one port per process.
std::atomic<int> outputs{0};

void Record(const char* name, bool level) {
    char path[4096];
    if (!Path(path, "lines")) {
        return;
    }
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    char line[96];
    const int length =
        std::snprintf(line, sizeof line, "%lld %s %d\n",
                      static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, name, level ? 1 : 0);
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        // One write per line: the test reads whole lines while we append.
        [[maybe_unused]] const ssize_t written = ::write(fd, line, static_cast<size_t>(length));
        ::close(fd);
    }
}

void SetOutputs(int wanted) {
    wanted &= TIOCM_RTS | TIOCM_DTR;
    const int before = outputs.exchange(wanted);
    if ((before ^ wanted) & TIOCM_RTS) {
        Record("RTS", (wanted & TIOCM_RTS) != 0);
    }
    if ((before ^ wanted) & TIOCM_DTR) {
        Record("DTR", (wanted & TIOCM_DTR) != 0);
    }
}

int ModemBits() { return outputs.load() | (ReadCts().level ? TIOCM_CTS : 0); }

bool IsModemRequest(unsigned long request) {
    switch (request) {
        case TIOCMGET:
        case TIOCMSET:
        case TIOCMBIS:
        case TIOCMBIC:
        case TIOCGICOUNT:
        case TIOCSERGETLSR:
            return true;
        default:
            return false;
    }
}

// What a UART driver answers. Wine waits for EV_CTS by asking for the
// change counts and the lines every two milliseconds or so, not with
// TIOCMIWAIT.
int Emulate(unsigned long request, void* argument) {
    int* bits = static_cast<int*>(argument);
    switch (request) {
        case TIOCMGET:
            *bits = ModemBits();
            return 0;
        case TIOCMSET:
            SetOutputs(*bits);
            return 0;
        case TIOCMBIS:
            SetOutputs(outputs.load() | *bits);
            return 0;
        case TIOCMBIC:
            SetOutputs(outputs.load() & ~*bits);
            return 0;
        case TIOCGICOUNT: {
            auto* counts = static_cast<serial_icounter_struct*>(argument);
            *counts = serial_icounter_struct{};
            counts->cts = ReadCts().changes;
            return 0;
        }
        default:
            *bits = TIOCSER_TEMT;  // TIOCSERGETLSR: nothing waits to be sent
            return 0;
    }
}

}  // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (IsModemRequest(request) && IsOurTerminal(fd)) {
        return Emulate(request, argument);
    }
    static const auto real = reinterpret_cast<IoctlFunction>(::dlsym(RTLD_NEXT, "ioctl"));
    return real(fd, request, argument);
}
