#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Comm.h"

namespace linkwart {

// The few Win32 calls a serial port makes once it is open, behind an
// interface so that a test can stand in for the device.
class SerialCalls {
public:
    virtual ~SerialCalls() = default;
    // EscapeCommFunction with a Win32 code (SETRTS 3, CLRRTS 4, CLRDTR 6).
    virtual bool Escape(std::uint32_t code) = 0;
    // GetCommModemStatus: the Win32 bits (MS_CTS_ON 0x10).
    virtual bool ModemStatus(std::uint32_t& bits) = 0;
    // Waits for an EV_CTS event for at most `timeoutMs`, or until Cancel; a
    // device that gives no events is waited for `pollMs` at most. True when
    // an event ended the wait.
    virtual bool WaitForCts(std::uint32_t timeoutMs, std::uint32_t pollMs) = 0;
    // Ends a WaitForCts in progress, and every later one at once.
    virtual void Cancel() = 0;
};

// A port whose calls go to `calls`.
PortHandle MakeWinSerialPort(std::unique_ptr<SerialCalls> calls);

// Whether opening asks the device's modem lines to answer (as on Linux).
enum class ModemLines { Required, NotChecked };

// Opens a serial device ("\\.\COM3", or "COM3") for exclusive use, with
// hardware flow control off so that RTS is the program's. Fails with EBUSY
// when another program holds it, ENOENT when there is no such port, ENOTTY
// when it has no modem lines.
OpenResult OpenSerialDevice(const std::string& path, ModemLines modemLines = ModemLines::Required);

}  // namespace linkwart
