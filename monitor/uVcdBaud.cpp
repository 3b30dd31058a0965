#include "uVcdBaud.h"

#include <filesystem>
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

// Only a regular file is read twice: a FIFO would wait here for its writer,
// and what this read took would be missing from the recording.
std::optional<std::int32_t> LiesBaudAusVcdDatei(const std::string& Pfad) {
    std::error_code fehler;
    if (!std::filesystem::is_regular_file(Pfad, fehler)) {
        return std::nullopt;
    }
    std::ifstream datei(Pfad, std::ios::binary);
    return datei ? LiesBaudAusVcd(datei) : std::nullopt;
}

}  // namespace linkwart
