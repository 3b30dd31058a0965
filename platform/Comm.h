#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace linkwart {

// Bit of the modem status that is set while the CTS input is on.
inline constexpr std::uint32_t MS_CTS_ON = 0x10;

enum CommFunction { SETRTS, CLRRTS, CLRDTR };

// One open port: the RTS and DTR outputs and the CTS input, nothing else.
//
// Threads: one thread may drive the outputs while another reads the input
// and waits; opening and closing are the owner's business (see TNetzHW).
class ComPort {
public:
    virtual ~ComPort() = default;

    // Sets or clears an output; false when the system refused.
    virtual bool EscapeCommFunction(CommFunction function) = 0;

    // Fills `status` with the modem status bits (MS_CTS_ON); false when the
    // system refused, and `status` is then unchanged.
    virtual bool GetCommModemStatus(std::uint32_t& status) = 0;

    // Returns when the input may have changed since the last
    // GetCommModemStatus, or after `timeout` at the latest. May return early;
    // callers read the status again. Never busy: this is the yield between
    // two reads of an idle line.
    virtual void WaitForInputChange(std::chrono::nanoseconds timeout) = 0;

    // Makes a WaitForInputChange in progress return soon: the port is being
    // closed and the waiter should read the line of the next one.
    virtual void CancelWait() {}
};

using PortHandle = std::unique_ptr<ComPort>;

// Either an open port or the errno of the failed open.
struct OpenResult {
    PortHandle port;
    int error = 0;
};

// Opens the port named "COM<N>". The device is the one given on the command
// line for port N when there is one, else the value of the environment
// variable LINKWART_COM<N> when set, else /dev/ttyS<N-1>. A device of the form
// "sim:NAME" is the virtual line NAME; anything else is a serial device path.
OpenResult CreateFileA(const std::string& portName);

// The device the command line names for port `number` (1 for COM1); an empty
// `device` forgets it. Set before the first port opens.
void SetCommandLineDevice(int number, const std::string& device);

// What CreateFileA would open for `portName`.
std::string DeviceForPort(const std::string& portName);

using PortOpener = std::function<OpenResult(const std::string& portName)>;

}  // namespace linkwart
