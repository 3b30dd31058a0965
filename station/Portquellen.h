#pragma once

#include <array>

#include "Comm.h"

namespace linkwart {

// What names the devices of Com1 and Com2 (index 0 and 1) for one run: the
// command line and the environment, read where the program starts, and the
// user's choice, which the window adds. The port choice (TPortwahl) decides
// each port's device from them (DecidePortDevice) whenever it opens the port.
using TPortQuellen = std::array<DeviceSources, 2>;

}  // namespace linkwart
