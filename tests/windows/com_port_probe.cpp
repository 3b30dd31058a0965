// Drives a serial port through the program's own Windows port, one command
// a line on standard input, one answer a line on standard output, so that a
// test on the Linux side can set and read the other end between two steps.
// Usage: com_port_probe DEVICE   (e.g. \\.\COM5)
// Opening prints "offen", or the program's error message and exits 1.
// Commands:
//   rts 1 | rts 0   sets or clears RTS                      -> "ok"
//   cts             reads CTS                              -> "cts 1" | "cts 0"
//   warte MS        waits for a change of CTS, at most MS ms, with no polling
//                   in between: "warte" once the wait is armed, then
//                   "geweckt cts LEVEL" or "abgelaufen"
//   schliesse       closes the port                        -> "geschlossen"
#include <fcntl.h>
#include <io.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

#include "Comm.h"
#include "Meldungen.h"

namespace {

using namespace linkwart;
using std::chrono::milliseconds;

void Say(const std::string& answer) { std::cout << answer << '\n' << std::flush; }

std::string Cts(ComPort& port) {
    std::uint32_t status = 0;
    if (!port.ReadModemStatus(status)) {
        return "fehler";
    }
    return (status & kCtsBit) != 0 ? "cts 1" : "cts 0";
}

// A wait that timed out stays armed for the next one: a change after the
// first, short wait ends the second, however late the second begins. Polling
// at the whole wait's length shows that an event woke it, not a look.
void Wait(ComPort& port, long ms) {
    port.WaitForInputChange(milliseconds(1), milliseconds(1));
    Say("warte");
    const auto start = std::chrono::steady_clock::now();
    port.WaitForInputChange(milliseconds(ms), milliseconds(ms));
    if (std::chrono::steady_clock::now() - start >= milliseconds(ms)) {
        Say("abgelaufen");
    } else {
        Say("geweckt " + Cts(port));
    }
}

}  // namespace

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);  // "\n", not "\r\n", for the Linux side
    if (argc != 2) {
        std::cerr << "Aufruf: com_port_probe <Gerät>\n";
        return 2;
    }
    OpenResult opened = OpenPort(argv[1]);
    if (!opened.port) {
        Say(Fehlermeldung(opened.error, argv[1]));
        return 1;
    }
    Say("offen");
    std::string command;
    std::string argument;
    while (std::cin >> command) {
        if (!opened.port) {
            Say("geschlossen");
        } else if (command == "rts" && std::cin >> argument) {
            const bool done = opened.port->SetOutput(argument == "1" ? PortOutput::SetRts : PortOutput::ClearRts);
            Say(done ? "ok" : "fehler");
        } else if (command == "cts") {
            Say(Cts(*opened.port));
        } else if (command == "warte" && std::cin >> argument) {
            Wait(*opened.port, std::stol(argument));
        } else if (command == "schliesse") {
            opened.port.reset();
            Say("geschlossen");
        } else {
            Say("unbekannt: " + command);
        }
    }
    return 0;
}
