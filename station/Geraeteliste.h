#pragma once

#include <string>
#include <vector>

namespace linkwart {

enum class TGeraeteArt { Uart, Usb, Leitung };

// One device the port chooser offers.
struct TGeraet {
    std::string Geraet;        // as the port takes it: "/dev/ttyUSB0" or "sim:NAME"
    std::string Beschreibung;  // product name, "virtuelle Leitung", or empty
    TGeraeteArt Art = TGeraeteArt::Uart;
};

// Where the devices are looked up. Tests point them at trees of their own.
struct TGeraeteQuellen {
    std::string Sys = "/sys";                 // sysfs: class/tty/<name>/...
    std::string Shm = "/dev/shm";             // virtual lines: linkwart-NAME
    std::string Konsolen = "/proc/consoles";  // the ttys the kernel writes its messages to
};

// The devices of this machine, read from sysfs and /dev/shm only: listing
// opens no device, since opening a port can disturb it (and /dev/ttyS0 may
// be the console). Built-in UARTs count only where the kernel found one
// (their "type" is not 0); USB adapters (ttyUSB*, ttyACM*) carry the
// product name of their USB device where it has one. Sorted by kind and
// number: ttyS2 before ttyS10.
std::vector<TGeraet> SucheGeraete(const TGeraeteQuellen& Quellen);

// The product name of `Geraet` ("/dev/ttyUSB0"), or empty.
std::string Beschreibung(const TGeraeteQuellen& Quellen, const std::string& Geraet);

}  // namespace linkwart
