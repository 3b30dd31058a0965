// A receiving station without a window: listens on `device` until it has
// shown <frames> frames and then none for four frame times, or <seconds>
// have passed, then writes what it showed to standard output. Says "bereit"
// on standard error once it listens.
// Usage: linkwart_listener <device> <rate> <own address> <frames> <seconds>
// The device is sim:NAME for a virtual line, or a serial device.
#include <iostream>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "Listener.h"
#include "SysUtils.h"
#include "uRahmen.h"

int main(int argc, char** argv) {
    using namespace linkwart;
    if (argc != 6) {
        std::cerr << "Aufruf: linkwart_listener <Gerät> <Baud> <eigene Adresse> <Rahmen> <Sekunden>\n";
        return 2;
    }
    const std::string geraet = argv[1];
    --argc;
    ++argv;
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // the text as it came, line ends included
#endif
    try {
        TNetzHW netz;
        if (const int fehler = netz.Oeffne(geraet); fehler != 0) {
            std::cerr << geraet << ": Fehler " << fehler << '\n';
            return 1;
        }
        const auto frames = static_cast<std::size_t>(StrToInt(argv[3]));
        const int baud = StrToInt(argv[1]);
        test::Listener listener(netz, baud, static_cast<std::uint8_t>(StrToInt(argv[2])));
        std::cerr << "bereit" << std::endl;
        const bool all = listener.WaitForFrames(frames, std::chrono::seconds{StrToInt(argv[4])});
        if (all) {
            listener.WaitForQuiet(4 * kZeichenBits * std::chrono::milliseconds{Bitzeit(baud).value_or(1000)});
        }
        for (const std::string& text : listener.Texts()) {
            std::cout << text;
        }
        std::cout.flush();
        return all ? 0 : 1;
    } catch (const EConvertError& error) {
        std::cerr << error.what() << '\n';
        return 2;
    }
}
