// Runs inside the emulated machine, started by its init: drives port 2 (a
// 16550A looped back onto itself by its own MCR) through TNetzHW and the
// kernel's 8250 driver, and exits 0 only when every check held.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "Dialogs.h"
#include "Listener.h"
#include "Workers.h"

namespace linkwart {
namespace {

using namespace std::chrono_literals;

// glibc leaves the loopback bit of the modem control ioctls out of its headers.
constexpr int kTiocmLoop = 0x8000;

// A port's device as the program decides it in the guest, where nothing
// names another one.
std::string DeviceOfPort(int number) { return DecidePortDevice(number, EnvironmentSources(number)).device; }

constexpr int kLoopedPort = 2;
// The Debian kernel registers four 8250 ports; only two have a UART behind them.
constexpr int kPortWithoutUart = 4;

int failures = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!ok) {
        ++failures;
    }
}

// The driver's own record of the port's outputs, as /proc shows it to root.
// Read there rather than through a descriptor of our own: every further open
// of the tty raises RTS and DTR again, which would hide what Oeffne left.
std::string DriverLine(const std::string& device) {
    const std::string index = device.substr(device.find_last_not_of("0123456789") + 1);
    std::ifstream info("/proc/tty/driver/serial");
    std::string line;
    while (std::getline(info, line)) {
        if (line.compare(0, index.size() + 1, index + ":") == 0) {
            return line;
        }
    }
    return {};
}

bool ShowsOutput(const std::string& driverLine, const std::string& output) {
    std::istringstream words(driverLine);
    std::string word;
    while (std::getline(words, word, ' ')) {
        std::istringstream flags(word);
        std::string flag;
        while (std::getline(flags, flag, '|')) {
            if (flag == output) {
                return true;
            }
        }
    }
    return false;
}

// Set before TNetzHW opens the port, on a descriptor closed again at once:
// Oeffne then brings the port up from closed, as in real use, and its flock
// cannot collide with ours. The 8250 driver keeps LOOP in the port's modem
// control state across close and open; the CTS checks show that it did.
bool LoopBack(const std::string& device) {
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        std::printf("open %s: %s\n", device.c_str(), std::strerror(errno));
        return false;
    }
    const int loop = kTiocmLoop;
    const bool set = ioctl(fd, TIOCMBIS, &loop) == 0;
    if (!set) {
        std::printf("TIOCMBIS LOOP on %s: %s\n", device.c_str(), std::strerror(errno));
    }
    close(fd);
    return set;
}

double Seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The driver's port flags as sysfs shows them; none where it cannot be read.
std::optional<unsigned long> PortFlags(const std::string& device) {
    std::ifstream file("/sys/class/tty/" + device.substr(device.rfind('/') + 1) + "/flags");
    std::string text;
    if (!(file >> text)) {
        return std::nullopt;
    }
    return std::stoul(text, nullptr, 16);
}

// The 8250 driver keeps the low-latency flag (UPF_LOW_LATENCY, 1 << 13) while
// the port is open; closing gives it back as it was.
constexpr unsigned long kLowLatency = 1UL << 13;

void CheckLowLatency(const std::string& device, bool open) {
    const std::optional<unsigned long> flags = PortFlags(device);
    std::printf("port flags: 0x%lx\n", flags.value_or(0));
    Check(flags && ((*flags & kLowLatency) != 0) == open,
          open ? "low-latency mode on while open" : "low-latency mode off again after closing");
}

void CheckOutputsAndInput(TNetzHW& netz, const std::string& device) {
    const std::string driverLine = DriverLine(device);
    std::printf("driver: %s\n", driverLine.c_str());
    Check(!driverLine.empty() && !ShowsOutput(driverLine, "RTS") && !ShowsOutput(driverLine, "DTR"),
          "after Oeffne RTS and DTR are off");
    // qemu's UART without a peer reports CTS on, so a 0 here also proves the loop.
    netz.SetzeLeitung(true);
    Check(netz.LiesLeitung(), "SetzeLeitung(true): CTS reads 1");
    netz.SetzeLeitung(false);
    Check(!netz.LiesLeitung(), "SetzeLeitung(false): CTS reads 0");
}

// A receiver on the looped port first idles, so its CPU use on the real
// backend can be seen, then hears a sender on the same port.
void CheckTransfer(TNetzHW& netz) {
    const std::string text = "Hallo, 8250!";
    test::Listener listener(netz, 100, 3);

    // The main thread only sleeps meanwhile, so the process's CPU time is the
    // receiver's. Under icount both clocks count emulated time.
    const double cpuBefore = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    const double wallBefore = Seconds(CLOCK_MONOTONIC);
    std::this_thread::sleep_for(3s);
    const double idle = (Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore) / (Seconds(CLOCK_MONOTONIC) - wallBefore);
    std::printf("idle receiver on the serial backend: %.1f %% of one core (emulated time)\n", idle * 100.0);
    // Only a receiver that spins instead of sleeping between polls comes near this.
    Check(idle < 0.5, "idle receiver sleeps between polls");

    test::SendAndWait(netz, text, 100, 3, 7);
    listener.WaitForFrames(text.size(), 10s);
    const std::string received = test::Joined(listener.Texts());
    Check(received == text, "text through the 8250 driver: \"" + received + "\"");
}

// The idle receiver's part on a serial port: read the line, then wait one
// poll interval, tied to the bit time (t / 8), for `duration`. Returns the
// share of one core it took (emulated time).
double IdlePollingCost(TNetzHW& netz, std::chrono::nanoseconds pollInterval, std::chrono::seconds duration) {
    const double cpuBefore = Seconds(CLOCK_THREAD_CPUTIME_ID);
    const double wallBefore = Seconds(CLOCK_MONOTONIC);
    const double end = wallBefore + static_cast<double>(duration.count());
    while (Seconds(CLOCK_MONOTONIC) < end) {
        netz.LiesLeitung();
        netz.WarteAufAenderung(100ms, pollInterval);
    }
    return (Seconds(CLOCK_THREAD_CPUTIME_ID) - cpuBefore) / (Seconds(CLOCK_MONOTONIC) - wallBefore);
}

void CheckIdlePolling(TNetzHW& netz) {
    const struct {
        int rate;
        std::chrono::nanoseconds pollInterval;
        double most;
    } cases[] = {{100, 1250us, 0.015}, {1000, 125us, 0.10}};  // goal at rate 100: 1 %, runs spread by a tenth
    for (const auto& c : cases) {
        const double cost = IdlePollingCost(netz, c.pollInterval, 3s);
        std::printf("idle polling at rate %d (every %lld us): %.2f %% of one core (emulated time)\n", c.rate,
                    static_cast<long long>(c.pollInterval.count() / 1000), cost * 100.0);
        Check(cost <= c.most, "idle polling at rate " + std::to_string(c.rate) + " within its share");
    }
}

// Schliesse returns with the device closed although a wait was in progress,
// so the same device opens again at once.
void CheckReopenWhileWaiting(TNetzHW& netz) {
    std::atomic<bool> stop{false};
    std::thread receiver([&] {
        while (!stop.load()) {
            netz.LiesLeitung();
            netz.WarteAufAenderung(100ms, 100ms);
        }
    });
    int busy = 0;
    for (int i = 0; i < 20; ++i) {
        busy += netz.Oeffne(DeviceOfPort(kLoopedPort)) == EBUSY ? 1 : 0;
    }
    stop.store(true);
    receiver.join();
    Check(busy == 0, "20 reopenings during waits: " + std::to_string(busy) + " busy");
}

void CheckPortWithoutUart(TNetzHW& netz) {
    const std::string device = DeviceOfPort(kPortWithoutUart);
    const int error = netz.Oeffne(device);
    // The 8250 driver answers EIO for a registered port it found no UART at.
    Check(error == EIO, device + " without a UART: error " + std::to_string(error));
}

}  // namespace
}  // namespace linkwart

int main() {
    using namespace linkwart;
    const std::string device = DeviceOfPort(kLoopedPort);
    std::printf("looped port: %s\n", device.c_str());
    if (!LoopBack(device)) {
        return 1;
    }
    {
        TNetzHW netz;
        netz.Oeffne(device);
        CheckLowLatency(device, true);
        CheckOutputsAndInput(netz, device);
        CheckTransfer(netz);
        CheckIdlePolling(netz);
        CheckReopenWhileWaiting(netz);
    }
    CheckLowLatency(device, false);
    TNetzHW netz;
    CheckPortWithoutUart(netz);
    std::printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
