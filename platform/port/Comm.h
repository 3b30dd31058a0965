#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "uPegelwechsel.h"

namespace linkwart {

// Bit of the modem status that is set while the CTS input is on.
inline constexpr std::uint32_t kCtsBit = 0x10;

// What a port can do with its outputs.
enum class PortOutput { SetRts, ClearRts, ClearDtr };

// What one look at a port's record of its input brought besides the changes.
struct ChangeRecord {
    ChangeRecord(std::uint64_t lost = 0, std::int64_t knownUpToNs = 0, int error = 0)
        : lost(lost), knownUpToNs(knownUpToNs), error(error) {}

    std::uint64_t lost = 0;         // changes lost before the new entries (the first of them starts anew)
    std::int64_t knownUpToNs = 0;   // the input is known up to here
    int error = 0;                  // errno: the port stopped answering
    // Something wrong with the line that the port found and put right, for
    // the user (German); each kind once. Empty normally.
    std::string notice;
};

// One open port: the RTS and DTR outputs and the CTS input, nothing else.
//
// Threads: one thread may drive the outputs while another reads the input
// and waits; opening and closing are the owner's business (see TNetzHW).
class ComPort {
public:
    virtual ~ComPort() = default;

    // Sets or clears an output; false when the system refused.
    virtual bool SetOutput(PortOutput function) = 0;

    // Fills `status` with the modem status bits (kCtsBit); false when the
    // system refused, and `status` is then unchanged.
    virtual bool ReadModemStatus(std::uint32_t& status) = 0;

    // Returns when the input may have changed since the last
    // ReadModemStatus, or after `timeout` at the latest. May return early;
    // callers read the status again. Never busy: this is the yield between
    // two reads of an idle line. A backend that cannot be told of a change
    // looks again every `pollInterval`, which the caller ties to its bit time.
    virtual void WaitForInputChange(std::chrono::nanoseconds timeout, std::chrono::nanoseconds pollInterval) = 0;

    // When the level that the last ReadModemStatus read began, on the
    // CLOCK_MONOTONIC time line, for backends that record their changes.
    // Empty where the port cannot tell (a serial port).
    virtual std::optional<std::chrono::nanoseconds> LastChangeTime() { return std::nullopt; }

    // Appends the changes of the input since the last call, oldest first.
    // The first entry a port ever appends, and the first after a loss, is
    // the level it had then (a starting level). A port that cannot be told
    // of its changes reads the input now and dates a change between this
    // read and the last; its caller reads it often enough (RecordsChanges).
    virtual ChangeRecord ReadChanges(std::vector<TPegelwechsel>& out) = 0;

    // The port keeps a record of its input's changes of its own, which a
    // reader may look at seldom without losing any; else every read dates
    // the changes since the one before.
    virtual bool RecordsChanges() const { return false; }

    // A look at the input for a thread other than the one that waits: it
    // leaves what the waiter has seen alone. `since` is when the level began,
    // where the port records its changes; otherwise it stays empty.
    virtual bool PeekInput(std::uint32_t& status, std::optional<std::chrono::nanoseconds>& since) {
        since.reset();
        return ReadModemStatus(status);
    }

    // How exactly the times of the changes are known: 0 where the port
    // records them itself, else the interval between two of its reads.
    virtual std::chrono::nanoseconds ChangeTimeResolution() const { return std::chrono::nanoseconds{0}; }

    // Makes a WaitForInputChange in progress return soon: the port is being
    // closed and the waiter should read the line of the next one. May come
    // from any thread, and more than once; a wait that begins after it may
    // return at once.
    virtual void CancelWait() {}
};

using PortHandle = std::unique_ptr<ComPort>;

// Either an open port or the errno of the failed open.
struct OpenResult {
    PortHandle port;
    int error = 0;
};

// Opens `device`: "sim:NAME" is the virtual line NAME, anything else a
// serial device path. An empty device (a port no setting named) fails with
// ENOENT. Which device a port uses is its caller's business
// (DecidePortDevice); this is the one place a device name becomes a port.
OpenResult OpenPort(const std::string& device);

// Opens `device` to watch its input and nothing else: the port drives no
// output (SetOutput refuses), joins a virtual line without taking
// a station's slot, and on a serial device leaves RTS and DTR off and reads
// CTS at intervals tied to `bitTime` while its reader waits in
// WaitForInputChange. Its first ReadChanges gives the level at opening. On
// failure returns nullptr and sets `error` (errno).
std::unique_ptr<ComPort> OpenWatchPort(const std::string& device, std::chrono::nanoseconds bitTime, int& error);

// Where the device of a port comes from, first found wins.
enum class PortSource { CommandLine, Environment, Chosen, Default };

// What each source says for one port; an empty optional says nothing. A
// variable LINKWART_COM<N> that is set counts even when empty (it names no
// device); a default counts only when not empty. The default stays a
// default: the user may choose another device (./run.sh starts port 1 on
// sim:demo this way).
struct DeviceSources {
    std::optional<std::string> commandLine;
    std::optional<std::string> environment;
    std::optional<std::string> chosen;
    std::optional<std::string> defaultDevice;
};

struct PortDevice {
    std::string device;
    PortSource source;
};

// The device of port `number` (1 or more) from its sources, first found
// wins; without any, /dev/ttyS<number-1>. Reads nothing else.
PortDevice DecidePortDevice(int number, const DeviceSources& sources);

// What the environment says for port `number`: LINKWART_COM<N> as
// `environment`, LINKWART_DEFAULT_COM<N> as `defaultDevice`; the other
// sources stay empty. Read once, where a program starts.
DeviceSources EnvironmentSources(int number);

// `device` as a port; tests pass their own lines.
using PortOpener = std::function<OpenResult(const std::string& device)>;

}  // namespace linkwart
