#include "uVcdBaud.h"

#include <fstream>
#include <istream>

#include "uRahmen.h"

namespace linkwart {

std::string BaudKommentar(std::int32_t Baud) { return "$comment Baud " + std::to_string(Baud) + " $end\n"; }

std::optional<std::int32_t> LiesBaudAusVcd(std::istream& Quelle) {
    std::string wort, vorher, davor;
    while (Quelle >> wort && wort != "$enddefinitions") {
        if (davor == "$comment" && vorher == "Baud" && wort.find_first_not_of("0123456789") == std::string::npos &&
            wort.size() <= 4) {
            const std::int32_t baud = std::stoi(wort);
            if (Bitzeit(baud)) {
                return baud;
            }
        }
        davor = vorher;
        vorher = wort;
    }
    return std::nullopt;
}

std::optional<std::int32_t> LiesBaudAusVcdDatei(const std::string& Pfad) {
    std::ifstream datei(Pfad, std::ios::binary);
    return datei ? LiesBaudAusVcd(datei) : std::nullopt;
}

}  // namespace linkwart
