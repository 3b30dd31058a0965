/*
 * Chooses a device in two searches over one list: first the UART entry whose name is the port's
 * own, then the first USB entry. Both pass the same console test. The overload taking sources
 * gathers the device list and the console text and hands them to the other, which makes the
 * choice.
 */
#include "Startgeraet.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Comm.h"

namespace linkwart {
namespace {

// Each line of /proc/consoles begins with a tty's name ("ttyS0  -W- (EC p a)  4:64").
bool IstKonsole(const std::string& Geraet, const std::string& Konsolen) {
    std::istringstream zeilen(Konsolen);
    std::string zeile;
    while (std::getline(zeilen, zeile)) {
        std::istringstream woerter(zeile);
        std::string name;
        // Whole names are compared, so "ttyS1" does not match "/dev/ttyS10". A blank line yields
        // no word and is passed over.
        if (woerter >> name && "/dev/" + name == Geraet) {
            return true;
        }
    }
    return false;
}

// An unreadable file gives nullopt, an empty one an empty string; Startgeraet relies on the
// difference, since an empty text names no console and leaves every device free.
std::optional<std::string> Lies(const std::string& Datei) {
    std::ifstream ein(Datei);
    if (!ein) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << ein.rdbuf();
    return text.str();
}

}  // namespace

std::string Startgeraet(int Nr, const std::vector<TGeraet>& Geraete, const std::optional<std::string>& Konsolen) {
    // The check of `Konsolen` must come first: it keeps the dereference from running on an empty
    // optional.
    const auto frei = [&](const TGeraet& g) { return Konsolen && !IstKonsole(g.Geraet, *Konsolen); };
    const std::string eigenes = DecidePortDevice(Nr, {}).device;
    const auto uart = std::find_if(Geraete.begin(), Geraete.end(), [&](const TGeraet& g) {
        return g.Art == TGeraeteArt::Uart && g.Geraet == eigenes && frei(g);
    });
    if (uart != Geraete.end()) {
        return uart->Geraet;
    }
    const auto usb = std::find_if(Geraete.begin(), Geraete.end(),
                                  [&](const TGeraet& g) { return g.Art == TGeraeteArt::Usb && frei(g); });
    return usb == Geraete.end() ? std::string() : usb->Geraet;
}

std::string Startgeraet(int Nr, const TGeraeteQuellen& Quellen) {
    return Startgeraet(Nr, SucheGeraete(Quellen), Lies(Quellen.Konsolen));
}

}  // namespace linkwart
