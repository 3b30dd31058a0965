#pragma once

#include "Comm.h"

#include <string>

namespace linkwart {

// Opens a serial device (/dev/ttyS*, /dev/ttyUSB*, ...) for exclusive use.
// Leaves baud rate and byte format alone; only clears hardware flow
// control, which would otherwise own RTS.
OpenResult OpenSerialDevice(const std::string& path);

}  // namespace linkwart
