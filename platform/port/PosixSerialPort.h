#pragma once

#include <string>

#include "Comm.h"

namespace linkwart {

// Whether opening asks the device's modem lines to answer. Only tests skip
// it, to use a pseudo-terminal (which has none) as a stand-in device.
enum class ModemLines { Required, NotChecked };

// Opens a serial device (/dev/ttyS*, /dev/ttyUSB*, ...) for exclusive use.
// Leaves baud rate and byte format alone; only clears hardware flow
// control, which would otherwise own RTS. Fails with EBUSY when another
// program holds the device exclusively (also for root, whom the kernel
// would let in) or another Linkwart uses it, and with ENOTTY when the
// device has no modem lines (a pseudo-terminal, a plain file).
OpenResult OpenSerialDevice(const std::string& path, ModemLines modemLines = ModemLines::Required);

}  // namespace linkwart
