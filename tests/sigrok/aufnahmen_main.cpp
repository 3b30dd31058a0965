// Writes recordings of a line at rate 100 with the monitor's own VCD writer,
// built straight from the frame format: a clean text, a flipped bit, a short
// pulse in a gap, and two stations colliding. Each begins with the line at
// rest. Usage: sigrok_aufnahmen FOLDER
#include <cstdio>
#include <filesystem>
#include <string>

#include "Bezugswelle.h"
#include "mTAufzeichnung.h"
#include "uVcd.h"

namespace {

using namespace linkwart;
using namespace linkwart::test;

constexpr std::int64_t T = 10'000'000;  // rate 100
// Rest before the first frame, in bit times: longer than any rest inside a
// text, so that every reader knows the first rise for a start.
constexpr int kVorlauf = 30;

// A bit time's fraction, in nanoseconds.
std::int64_t Bits(double n) { return static_cast<std::int64_t>(n * T); }

bool Schreibe(const std::string& Pfad, const Welle& W) {
    TAufzeichnung aufzeichnung;
    aufzeichnung.Lege(W, {0, W.back().ZeitNs + Bits(40), 0});
    const std::string fehler = SchreibeVcdDatei(Pfad, aufzeichnung, TZeiteinheit::Nanosekunde, "sim:sigrok");
    if (!fehler.empty()) {
        std::fprintf(stderr, "%s\n", fehler.c_str());
    }
    return fehler.empty();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: sigrok_aufnahmen ORDNER\n");
        return 2;
    }
    const std::string ordner = argv[1];
    std::filesystem::create_directories(ordner);
    const Welle text = Sende(Textzeichen("Hallo Welt", T, 24, kVorlauf), T);
    // Frame 3 begins kVorlauf + 2 * 24 bit times in; its bit 11 is a data bit.
    const std::int64_t drittes = Bits(kVorlauf + 48);
    const Welle gekippt = Umgekehrt(text, drittes + Bits(11), drittes + Bits(12));
    // Pulses of 0.2 bit times late in the first and second gap.
    const Welle puls = Oder(text, Welle{{0, false},
                                        {Bits(kVorlauf + 22.6), true},
                                        {Bits(kVorlauf + 22.8), false},
                                        {Bits(kVorlauf + 24 + 23.1), true},
                                        {Bits(kVorlauf + 24 + 23.3), false}});
    // A second station starts 5.3 bit times into the first one's second frame.
    std::vector<Gesendet> zweite = Textzeichen("xyz", T, 24, 0);
    for (Gesendet& g : zweite) {
        g.StartNs += Bits(kVorlauf + 24 + 5.3);
        g.Quelle = 9;
        g.Ziel = 4;
    }
    const Welle kollision = Oder(text, Sende(zweite, T));
    const bool gut = Schreibe(ordner + "/sauber.vcd", text) && Schreibe(ordner + "/gekippt.vcd", gekippt) &&
                     Schreibe(ordner + "/puls.vcd", puls) && Schreibe(ordner + "/kollision.vcd", kollision);
    return gut ? 0 : 1;
}
