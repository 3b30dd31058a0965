// Recordings as a monitor writes them (rest before the first frame, the file
// ending after the last), built from the frame format (Bezugswelle), and what
// the decoder must make of them: the raster that explains the line, any
// addresses, and the end of the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <random>
#include <string>

#include "Bezugswelle.h"
#include "uDekoder.h"

// A namespace of its own: a unity build compiles this file together with
// dekoder_test.cpp, whose helpers carry the same short names.
namespace linkwart::test::raster {
namespace {

constexpr std::int64_t T = 10'000'000;  // rate 100

// Frames 24 t apart after 10 t of rest at the start of the file; the frame
// `Gehalten` (if any) has its sender held up `HaltNs` before bit `Bit`: it
// keeps the level of the bit before, then sets the bits it missed at once
// and goes on at its own times, and the next frame follows its gap.
struct Aufnahme {
    Welle W;
    std::vector<Gesendet> G;
    std::int64_t EndeNs = 0;
};

Aufnahme Nimm(const std::vector<Gesendet>& vorlage, std::size_t gehalten = SIZE_MAX, int bit = 0,
              std::int64_t halt = 0, std::int64_t nachlauf = 30 * T) {
    Aufnahme a;
    a.W = {{0, false}};
    std::int64_t start = 10 * T;
    for (std::size_t i = 0; i < vorlage.size(); ++i) {
        Gesendet g = vorlage[i];
        g.StartNs = start;
        a.G.push_back(g);
        const std::vector<bool> pegel = Zeichenpegel(g);
        std::int64_t zuletzt = start;
        for (int k = 0; k <= 21; ++k) {
            std::int64_t wann = start + k * T;
            if (i == gehalten && k >= bit) {
                wann = std::max(wann, start + bit * T + halt + (k - bit) * 1000);
            }
            a.W.push_back({wann, pegel[static_cast<std::size_t>(k)]});
            zuletzt = wann;
        }
        start = std::max(start + 24 * T, zuletzt + 3 * T);
    }
    a.W = Zusammengefasst(a.W);
    a.EndeNs = start - 3 * T + nachlauf;
    return a;
}

std::vector<Gesendet> Wiederholt(char c, std::uint8_t ziel, std::uint8_t quelle, int n) {
    return std::vector<Gesendet>(static_cast<std::size_t>(n), Gesendet{0, ziel, quelle, static_cast<std::uint8_t>(c)});
}

struct Bilanz {
    int Falsch = 0;      // shown intact, never sent so
    int Verschwunden = 0;  // sent, undisturbed, neither intact nor "~" at its place
    int Zweifel = 0;       // undisturbed, shown with "~"
    int Gesendet = 0;
    std::string Erstes;
};

// `gestoert`: the frames a disturbance touched, which may show damaged.
void Vergleiche(const std::vector<TDekodierterRahmen>& rahmen, const Aufnahme& a, const std::vector<bool>& gestoert,
                Bilanz& b, const std::string& wo) {
    for (const TDekodierterRahmen& r : rahmen) {
        if (!r.Intakt) {
            continue;
        }
        const auto g = std::find_if(a.G.begin(), a.G.end(),
                                    [&](const Gesendet& x) { return std::llabs(x.StartNs - r.StartNs) < T / 2; });
        if (g == a.G.end() || g->Zeichen != r.Felder.Zeichen || (g->Ziel & 15) != r.Felder.ZAdr ||
            (g->Quelle & 15) != r.Felder.QAdr) {
            ++b.Falsch;
            if (b.Erstes.empty()) {
                b.Erstes = wo + ": '" + static_cast<char>(r.Felder.Zeichen) + "' intact at " +
                           std::to_string(r.StartNs / (T / 10)) + "/10 t";
            }
        }
    }
    for (std::size_t i = 0; i < a.G.size(); ++i) {
        if (gestoert[i]) {
            continue;
        }
        ++b.Gesendet;
        const auto r = std::find_if(rahmen.begin(), rahmen.end(), [&](const TDekodierterRahmen& x) {
            return std::llabs(x.StartNs - a.G[i].StartNs) < T / 2;
        });
        if (r == rahmen.end() || r->Felder.Zeichen != a.G[i].Zeichen) {
            ++b.Verschwunden;
            if (b.Erstes.empty()) {
                b.Erstes = wo + ": frame " + std::to_string(i) + " vanished";
            }
        } else if (!r->Intakt) {
            ++b.Zweifel;
        }
    }
}

std::vector<TDekodierterRahmen> Lies(const Aufnahme& a) { return DekodiereRahmen(a.W, T, a.EndeNs); }

struct Text {
    const char* Name;
    std::vector<Gesendet> Zeichen;
};

std::vector<Text> Zwillinge() {
    return {{"E 3->15", Wiederholt('E', 15, 3, 10)},
            {"0 4->15", Wiederholt('0', 15, 4, 10)},
            {"' ' 10->15", Wiederholt(' ', 15, 10, 10)}};
}

TEST(Raster, ARepeatedCharacterWithATwinRasterIsNeverShownAsTheTwin) {
    for (const Text& text : Zwillinge()) {
        Bilanz puls, halt;
        // At every tenth of a bit of frame 5 and its gap: a 0.1 t glitch of
        // either level, and 1-pulses of 0.3 and 0.6 t (a wide one in the gap
        // leaves less rest before frame 6 than a start wants, or runs into
        // its start bit).
        const Aufnahme ohne = Nimm(text.Zeichen);
        for (const std::int64_t breite : {T / 10, 3 * T / 10, 6 * T / 10}) {
            for (int zehntel = 0; zehntel < 240; ++zehntel) {
                Aufnahme a = ohne;
                const std::int64_t von = a.G[5].StartNs + zehntel * T / 10 + T / 20;
                a.W = breite < T / 4 ? Umgekehrt(a.W, von, von + breite)
                                     : Oder(a.W, {{0, false}, {von, true}, {von + breite, false}});
                std::vector<bool> gestoert(a.G.size(), false);
                gestoert[5] = true;
                Vergleiche(Lies(a), a, gestoert, puls,
                           std::string(text.Name) + " pulse " + std::to_string(breite * 10 / T) + "/10 t at " +
                               std::to_string(zehntel));
            }
        }
        // Its sender held up one bit time before each bit of frame 5.
        for (int bit = 1; bit <= 20; ++bit) {
            const Aufnahme a = Nimm(text.Zeichen, 5, bit, T);
            std::vector<bool> gestoert(a.G.size(), false);
            gestoert[5] = true;
            Vergleiche(Lies(a), a, gestoert, halt, std::string(text.Name) + " hold " + std::to_string(bit));
        }
        std::cout << text.Name << ": pulse wrong " << puls.Falsch << " vanished " << puls.Verschwunden << " ~ "
                  << puls.Zweifel << " of " << puls.Gesendet << "; hold wrong " << halt.Falsch << " vanished "
                  << halt.Verschwunden << " ~ " << halt.Zweifel << " of " << halt.Gesendet << "\n";
        EXPECT_EQ(puls.Falsch + halt.Falsch, 0) << puls.Erstes << halt.Erstes;
        EXPECT_EQ(puls.Verschwunden + halt.Verschwunden, 0) << puls.Erstes << halt.Erstes;
    }
}

TEST(Raster, AnyAddressesAreReadIntact) {
    std::mt19937 zufall(30);
    std::vector<Gesendet> abwechselnd, beliebig;
    const std::string text = "God, the cable is laid, and is in perfect working order.";
    for (std::size_t i = 0; i < text.size(); ++i) {
        abwechselnd.push_back({0, 15, static_cast<std::uint8_t>(i % 2 ? 3 : 7), static_cast<std::uint8_t>(text[i])});
    }
    for (int i = 0; i < 400; ++i) {
        beliebig.push_back({0, static_cast<std::uint8_t>(zufall() & 15), static_cast<std::uint8_t>(zufall() & 15),
                            static_cast<std::uint8_t>(zufall() & 255)});
    }
    for (const auto& [name, zeichen] : {std::pair{"alternating", abwechselnd}, std::pair{"random", beliebig}}) {
        const Aufnahme a = Nimm(zeichen);
        Bilanz b;
        Vergleiche(Lies(a), a, std::vector<bool>(a.G.size(), false), b, name);
        EXPECT_EQ(b.Falsch, 0) << b.Erstes;
        EXPECT_EQ(b.Verschwunden, 0) << b.Erstes;
        EXPECT_EQ(b.Zweifel, 0) << name;
    }
}

// The file ends 6 t after the last frame's fall, before any rest that would
// end a text on a live line: every frame whose gap is in the file is shown,
// for any count of frames and any addresses, and a frame the end cuts is
// shown as cut.
TEST(Raster, TheEndOfTheFileDecidesTheLastFrames) {
    const std::vector<Gesendet> texte[] = {Wiederholt('E', 15, 3, 1), Wiederholt('E', 15, 3, 6),
                                           {{0, 2, 9, 'a'}, {0, 7, 1, 'b'}, {0, 0, 14, 'c'}}};
    for (const std::vector<Gesendet>& text : texte) {
        for (const std::int64_t nachlauf : {3 * T, 6 * T}) {
            const Aufnahme a = Nimm(text, SIZE_MAX, 0, 0, nachlauf);
            const std::vector<TDekodierterRahmen> rahmen = Lies(a);
            Bilanz b;
            Vergleiche(rahmen, a, std::vector<bool>(a.G.size(), false), b, "end");
            EXPECT_EQ(b.Falsch + b.Verschwunden + b.Zweifel, 0) << text.size() << " frames, " << b.Erstes;
            EXPECT_EQ(rahmen.size(), text.size());
        }
        Aufnahme a = Nimm(text, SIZE_MAX, 0, 0, 0);
        a.EndeNs = a.G.back().StartNs + 12 * T;
        const std::vector<TDekodierterRahmen> rahmen = Lies(a);
        ASSERT_EQ(rahmen.size(), text.size()) << text.size();
        EXPECT_TRUE(rahmen.back().Abgeschnitten);
        EXPECT_EQ(rahmen.back().StartNs, a.G.back().StartNs);
    }
}

}  // namespace
}  // namespace linkwart::test::raster
