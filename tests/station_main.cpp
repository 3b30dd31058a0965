// A sending station without a window: sends one text on `device` and exits.
// Usage: linkwart_station [--vermeiden] <device> <rate> <destination> <source> <text>
// The device is sim:NAME for a virtual line, or a serial device path.
// With --vermeiden it listens before sending and gives way to other stations.
#include "SysUtils.h"
#include "mTSender.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    using namespace linkwart;
    const bool vermeiden = argc > 1 && std::string(argv[1]) == "--vermeiden";
    if (vermeiden) {
        --argc;
        ++argv;
    }
    if (argc != 6) {
        std::cerr << "Aufruf: linkwart_station [--vermeiden] <Gerät> <Baud> <Ziel-Adresse> <eigene Adresse> <Text>\n";
        return 2;
    }
    const std::string geraet = argv[1];
    --argc;
    ++argv;
    try {
        TNetzHW netz;
        if (const int fehler = netz.Oeffne(geraet); fehler != 0) {
            std::cerr << geraet << ": Fehler " << fehler << '\n';
            return 1;
        }
        auto* sender = new TSender;
        sender->SetBaud(StrToInt(argv[1]));
        sender->SetZAdr(static_cast<std::uint8_t>(StrToInt(argv[2])));
        sender->SetEAdr(static_cast<std::uint8_t>(StrToInt(argv[3])));
        sender->SetNetz(&netz);
        sender->SetText(argv[4]);
        sender->SetVermeiden(vermeiden);
        TSendeEnde ende = TSendeEnde::Gesendet;  // OnEnde runs on the sender's thread here
        sender->SetOnEnde([sender, &ende] { ende = sender->Ende(); });
        const auto exit = sender->ExitSignal();
        sender->Resume();
        exit->WaitFor(std::chrono::hours{1});
        if (vermeiden && ende != TSendeEnde::Gesendet) {
            std::cerr << "Text nicht ganz gesendet (Ende " << static_cast<int>(ende) << ")\n";
            return 1;
        }
    } catch (const EConvertError& error) {
        std::cerr << error.what() << '\n';
        return 2;
    }
    return 0;
}
