/*
 * Finds devices by reading directory entries and small text files. SucheTtys and SucheLeitungen
 * append to one list, which SucheGeraete sorts at the end, because directory entries come in no
 * fixed order. Beschreibung looks up a single USB device through the same Produkt, so its text
 * matches the one in the list.
 */
#include "Geraeteliste.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "Geraetenamen.h"

namespace linkwart {
namespace fs = std::filesystem;
namespace {

const std::string kDev = "/dev/";
const std::string kShmPrefix = "linkwart-";
const std::vector<std::string> kUsbArten = {"ttyUSB", "ttyACM"};
const std::string kUart = "ttyS";
constexpr int kUsbStufen = 4;  // from the tty up to the USB device that names its product

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A file that is missing or cannot be read gives an empty text, which callers treat as nothing
// known.
std::string ErsteZeile(const fs::path& datei) {
    std::ifstream ein(datei);
    std::string zeile;
    std::getline(ein, zeile);
    return zeile;
}

bool HatUart(const fs::path& tty) {
    const std::string typ = ErsteZeile(tty / "type");
    return !typ.empty() && typ != "0";
}

// The tty's "device" link leads into the USB tree; the product name sits in
// the USB device a few levels up.
std::string Produkt(const fs::path& tty) {
    std::error_code fehler;
    // Resolving the link first makes parent_path climb the real device tree instead of going back
    // to class/tty. The loop looks in the link's target and up to three directories above it; a
    // missing link sets the error and skips the loop.
    fs::path ort = fs::canonical(tty / "device", fehler);
    for (int i = 0; !fehler && i < kUsbStufen && !ort.empty(); ++i, ort = ort.parent_path()) {
        if (fs::exists(ort / "product", fehler)) {
            return ErsteZeile(ort / "product");
        }
    }
    return {};
}

bool IstUsb(const std::string& name) {
    return std::any_of(kUsbArten.begin(), kUsbArten.end(),
                       [&](const std::string& art) { return StartsWith(name, art); });
}

// ttyS10 after ttyS2: by kind, then by number.
std::tuple<std::string, long, std::string> Rang(const TGeraet& g) {
    // "/dev/ttyS10" splits into "/dev/ttyS" and 10. A name without digits, or with more than nine,
    // which could overflow a long, ranks as -1; the full name settles ties such as ttyS1 and
    // ttyS01.
    const auto ziffern = g.Geraet.find_last_not_of("0123456789") + 1;
    const std::string zahl = g.Geraet.substr(ziffern);
    return {g.Geraet.substr(0, ziffern), zahl.empty() || zahl.size() > 9 ? -1 : std::stol(zahl), g.Geraet};
}

void SucheTtys(const TGeraeteQuellen& quellen, std::vector<TGeraet>& geraete) {
    std::error_code fehler;
    // With the error code, a directory that cannot be opened yields an empty loop instead of an
    // exception.
    for (const auto& eintrag : fs::directory_iterator(fs::path(quellen.Sys) / "class/tty", fehler)) {
        const std::string name = eintrag.path().filename().string();
        if (StartsWith(name, kUart) && HatUart(eintrag.path())) {
            geraete.push_back({kDev + name, "eingebaut", TGeraeteArt::Uart});
        } else if (IstUsb(name)) {
            geraete.push_back({kDev + name, Produkt(eintrag.path()), TGeraeteArt::Usb});
        }
    }
}

void SucheLeitungen(const TGeraeteQuellen& quellen, std::vector<TGeraet>& geraete) {
    std::error_code fehler;
    for (const auto& eintrag : fs::directory_iterator(quellen.Shm, fehler)) {
        const std::string name = eintrag.path().filename().string();
        // The size check drops a file called just "linkwart-", which would give a line without a
        // name.
        if (StartsWith(name, kShmPrefix) && name.size() > kShmPrefix.size() && eintrag.is_regular_file(fehler)) {
            geraete.push_back({std::string(kVirtuellPraefix) + name.substr(kShmPrefix.size()), "virtuelle Leitung",
                               TGeraeteArt::Leitung});
        }
    }
}

}  // namespace

std::vector<TGeraet> SucheGeraete(const TGeraeteQuellen& Quellen) {
    std::vector<TGeraet> geraete;
    SucheTtys(Quellen, geraete);
    SucheLeitungen(Quellen, geraete);
    std::sort(geraete.begin(), geraete.end(), [](const TGeraet& a, const TGeraet& b) { return Rang(a) < Rang(b); });
    return geraete;
}

std::string Beschreibung(const TGeraeteQuellen& Quellen, const std::string& Geraet) {
    if (!StartsWith(Geraet, kDev) || !IstUsb(Geraet.substr(kDev.size()))) {
        return {};
    }
    return Produkt(fs::path(Quellen.Sys) / "class/tty" / Geraet.substr(kDev.size()));
}

}  // namespace linkwart
