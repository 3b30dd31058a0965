#pragma once

#include <string>
#include <vector>

namespace linkwart::win {

// A serial port of this machine as the chooser lists it.
struct TPort {
    std::string Name;          // "COM3"
    std::string Geraet;        // what a port opens for it: "\\.\COM3"
    std::string Beschreibung;  // the driver's name for it, "\Device\Serial0"
};

// The machine's serial ports as Windows lists them under
// HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM, by number; none when the
// key is missing (a machine without serial ports).
std::vector<TPort> SeriellePorts();

}  // namespace linkwart::win
