#include "uVcdBaud.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <istream>

#include "Meldungen.h"
#include "uRahmen.h"
#include "uVcd.h"

namespace linkwart {
namespace {

// A level this long or longer is rest between texts, not bits.
constexpr std::int64_t kRuheBits = 24;
// The estimate looks at this many levels at most: enough to tell, and the
// memory it takes stays small however long the recording.
constexpr std::size_t kHoechstensDauern = 20'000;
// And wants this many levels inside texts at least.
constexpr std::size_t kWenigstensDauern = 16;

// Takes the lengths of the levels of a recording, each stretch between gaps on its own.
class TDauerSammler final : public TAblage {
public:
    void Lege(const std::vector<TPegelwechsel>& Neue, const ChangeRecord&) override {
        for (const TPegelwechsel& w : Neue) {
            if (FLetzte && w.Pegel != FLetzte->Pegel && w.ZeitNs > FLetzte->ZeitNs &&
                Dauern.size() < kHoechstensDauern) {
                Dauern.push_back(w.ZeitNs - FLetzte->ZeitNs);
            }
            if (!FLetzte || w.Pegel != FLetzte->Pegel) {
                FLetzte = w;
            }
        }
    }
    void Luecke(std::uint64_t) override { FLetzte.reset(); }

    std::vector<std::int64_t> Dauern;

private:
    std::optional<TPegelwechsel> FLetzte;
};

std::string Rate(std::int32_t Baud) { return "Rate " + std::to_string(Baud); }

}  // namespace

std::string BaudKommentar(std::int32_t Baud) { return "$comment Baud " + std::to_string(Baud) + " $end\n"; }

TBaudKommentar LiesBaudKommentar(std::istream& Quelle) {
    TBaudKommentar kommentar;
    std::string wort, vorher, davor;
    while (Quelle >> wort && wort != "$enddefinitions") {
        if (davor == "$comment" && vorher == "Baud") {
            kommentar.Text = wort.substr(0, 40);
            if (wort.find_first_not_of("0123456789") == std::string::npos && wort.size() <= 4) {
                const std::int32_t baud = std::stoi(wort);
                if (Bitzeit(baud)) {
                    kommentar.Baud = baud;
                    return kommentar;
                }
            }
        }
        davor = vorher;
        vorher = wort;
    }
    return kommentar;
}

// A shorter bit time always fits where a longer one does (its multiples
// include the longer one's), so the longest that fits is the line's.
std::optional<std::int32_t> SchaetzeBaud(const std::vector<std::int64_t>& DauernNs) {
    if (DauernNs.empty()) {
        return std::nullopt;
    }
    // Half the levels inside texts and more are a bit long or longer: the bit
    // time is no longer than the median level, rest and glitches aside.
    std::vector<std::int64_t> sortiert = DauernNs;
    std::nth_element(sortiert.begin(), sortiert.begin() + static_cast<std::ptrdiff_t>(sortiert.size() / 2),
                     sortiert.end());
    const auto laengste = static_cast<int>(std::min<std::int64_t>(1000, sortiert[sortiert.size() / 2] * 5 / 4 / 1'000'000 + 1));
    for (int ms = laengste; ms >= 1; --ms) {
        const std::int32_t baud = static_cast<std::int32_t>(std::lround(1000.0 / ms));
        if (Bitzeit(baud) != ms) {
            continue;  // no rate has this bit time
        }
        const double t = ms * 1e6;
        std::size_t bits = 0, passend = 0;
        for (const std::int64_t d : DauernNs) {
            const double n = static_cast<double>(d) / t;
            if (n < 0.25 || n >= kRuheBits) {
                continue;
            }
            ++bits;
            passend += n >= 0.75 && std::abs(n - std::round(n)) <= 0.2 ? 1 : 0;
        }
        if (bits >= kWenigstensDauern && passend * 10 >= bits * 9) {
            return baud;
        }
    }
    return std::nullopt;
}

TRatenwahl WaehleBaud(const std::string& Pfad, std::optional<std::int32_t> Gegeben, const char* GegebenDurch) {
    if (Gegeben) {
        return {Gegeben, Rate(*Gegeben) + " (" + GegebenDurch + ")."};
    }
    std::error_code fehler;
    if (!std::filesystem::is_regular_file(Pfad, fehler)) {
        return {std::nullopt, "„" + Zitat(Pfad) + "“ ist keine gewöhnliche Datei: die Rate lässt sich nicht vorab "
                              "aus ihr lesen; bitte mit --baud angeben."};
    }
    std::ifstream datei(Pfad, std::ios::binary);
    const TBaudKommentar kommentar = LiesBaudKommentar(datei);
    if (kommentar.Baud) {
        return {kommentar.Baud, Rate(*kommentar.Baud) + " (aus „$comment Baud“ der Aufnahme)."};
    }
    std::string warum = kommentar.Text ? "„$comment Baud " + Zitat(*kommentar.Text) + "“ ist keine verwendbare Rate; "
                                       : std::string("Die Aufnahme nennt keine Rate; ");
    TDauerSammler sammler;
    std::atomic<bool> genug{false};  // enough levels seen: the rest of a long file need not be read
    const auto nachJederGabe = [&](TFortschritt) { genug = sammler.Dauern.size() >= kHoechstensDauern; };
    // Cut short, the file's last word may be cut too: only a file read to its end can be wrong.
    if (std::string falsch = LiesVcdDatei(Pfad, sammler, nachJederGabe, &genug); !falsch.empty() && !genug) {
        return {std::nullopt, std::move(falsch)};
    }
    if (const std::optional<std::int32_t> baud = SchaetzeBaud(sammler.Dauern)) {
        return {baud, warum + Rate(*baud) + " aus den Flanken geschätzt."};
    }
    return {std::nullopt, warum + "aus den Flanken passt keine Rate. Bitte mit --baud angeben."};
}

}  // namespace linkwart
