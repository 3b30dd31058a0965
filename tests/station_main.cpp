// A sending station without a window: sends one text on port 1 and exits.
// Usage: linkwart_station <rate> <destination> <source> <text>
// Port 1 is what LINKWART_COM1 names, e.g. sim:NAME for a virtual line.
#include "SysUtils.h"
#include "mTSender.h"

#include <iostream>

int main(int argc, char** argv) {
    using namespace linkwart;
    if (argc != 5) {
        std::cerr << "Aufruf: linkwart_station <Baud> <Ziel-Adresse> <eigene Adresse> <Text>\n";
        return 2;
    }
    try {
        TNetzHW netz;
        netz.Oeffne(1);
        auto* sender = new TSender;
        sender->SetBaud(StrToInt(argv[1]));
        sender->SetZAdr(static_cast<std::uint8_t>(StrToInt(argv[2])));
        sender->SetEAdr(static_cast<std::uint8_t>(StrToInt(argv[3])));
        sender->SetNetz(&netz);
        sender->SetText(argv[4]);
        const auto exit = sender->ExitSignal();
        sender->Resume();
        exit->WaitFor(std::chrono::hours{1});
    } catch (const EConvertError& error) {
        std::cerr << error.what() << '\n';
        return 2;
    }
    return 0;
}
