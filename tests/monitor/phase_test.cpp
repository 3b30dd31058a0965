// Finding and keeping the frame phase, on waveforms built from the frame
// format (Bezugswelle), never from the decoder's own rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <random>
#include <string>

#include "Bezugswelle.h"
#include "uDekoder.h"
#include "uUtil.h"

namespace linkwart::test {
namespace {

constexpr std::int64_t T = 10'000'000;  // rate 100

struct Paar {
    std::uint8_t Quelle, Ziel;
    // A start inside the header passes its check for every character: every
    // text of this pair fits a second raster, whatever its characters.
    bool Zwilling = false;
};

// The window's sample text and other texts a user sends.
std::vector<std::pair<const char*, std::string>> Texte() {
    std::mt19937 zufall(16);
    std::string bytes;
    for (int i = 0; i < 14; ++i) {
        bytes += static_cast<char>(zufall() & 0xFF);
    }
    return {{"prose", "God, the cable is laid."}, {"digits", "31415926535897"}, {"random", bytes}};
}

std::vector<Gesendet> Zeichen(const std::string& text, Paar p, double abstandBits = 24) {
    std::vector<Gesendet> g = Textzeichen(text, T, abstandBits);
    for (Gesendet& z : g) {
        z.Ziel = p.Ziel;
        z.Quelle = p.Quelle;
    }
    return g;
}

// The record a receiver has that starts listening at `Ab`.
Welle AbMoment(const Welle& welle, std::int64_t Ab) {
    const auto nach = std::upper_bound(welle.begin(), welle.end(), Ab,
                                       [](std::int64_t t, const TPegelwechsel& w) { return t < w.ZeitNs; });
    Welle teil{{Ab, std::prev(nach)->Pegel}};
    teil.insert(teil.end(), nach, welle.end());
    return teil;
}

// Every frame shown intact was sent, at that moment, with those fields.
void PruefeNurGesendetes(const std::vector<TDekodierterRahmen>& rahmen, const std::vector<Gesendet>& gesendet,
                         const std::string& wo) {
    for (const TDekodierterRahmen& r : rahmen) {
        if (!r.Intakt) {
            continue;
        }
        const auto g = std::find_if(gesendet.begin(), gesendet.end(), [&](const Gesendet& x) {
            return std::llabs(x.StartNs - r.StartNs) < T / 2;
        });
        ASSERT_NE(g, gesendet.end()) << wo << ": intact frame at " << r.StartNs << " never sent";
        EXPECT_EQ(r.Felder.Zeichen, g->Zeichen) << wo;
        EXPECT_EQ(r.Felder.ZAdr, g->Ziel & 15) << wo;
        EXPECT_EQ(r.Felder.QAdr, g->Quelle & 15) << wo;
    }
}

// How many of the frames sent wholly after `Ab` are shown intact once the
// line is known up to the end of the n-th of them.
std::size_t IntaktBis(const Welle& teil, const std::vector<Gesendet>& ganz, std::size_t n) {
    TDekoder dekoder(T);
    const std::int64_t bis = ganz[n - 1].StartNs + 24 * T;
    Welle bisher;
    std::copy_if(teil.begin(), teil.end(), std::back_inserter(bisher),
                 [bis](const TPegelwechsel& w) { return w.ZeitNs <= bis; });
    std::size_t intakt = 0;
    for (const TDekodierterRahmen& r : dekoder.Fuettere(bisher, bis)) {
        intakt += r.Intakt && r.StartNs >= ganz.front().StartNs ? 1 : 0;
    }
    return intakt;
}

// Joins at every quarter bit over three frames: never a character shown
// intact that was not sent, and no frame sent after the join lost. A text
// with one raster is in step within two whole frames (the frames read
// meanwhile shown then). For the pairs whose every text fits a second raster
// the line decides only where the text ends: until then nothing is shown intact.
TEST(Phase, JoinsAtEveryQuarterBitAreInStepWithinTwoFrames) {
    const Paar paare[] = {{3, 3}, {1, 3}, {9, 15}, {1, 2, true}, {2, 6, true}, {3, 6, true}};
    int joins = 0, inZwei = 0;
    for (const auto& [name, text] : Texte()) {
        for (const Paar p : paare) {
            const std::vector<Gesendet> gesendet = Zeichen(text, p);
            const Welle welle = Sende(gesendet, T);
            for (int viertel = 0; viertel < 3 * 24 * 4; ++viertel) {
                const std::int64_t ab = gesendet[0].StartNs + viertel * T / 4 + 1;
                const std::string wo = std::string(name) + " " + std::to_string(p.Quelle) + "->" +
                                       std::to_string(p.Ziel) + " join at " + std::to_string(viertel) + "/4 bit";
                const Welle teil = AbMoment(welle, ab);
                const std::vector<TDekodierterRahmen> rahmen = DekodiereRahmen(teil, T);
                PruefeNurGesendetes(rahmen, gesendet, wo);
                std::vector<Gesendet> ganz;
                std::copy_if(gesendet.begin(), gesendet.end(), std::back_inserter(ganz),
                             [ab](const Gesendet& g) { return g.StartNs >= ab; });
                const auto intakt = std::count_if(rahmen.begin(), rahmen.end(), [&](const TDekodierterRahmen& r) {
                    return r.Intakt && r.StartNs >= ab;
                });
                EXPECT_EQ(static_cast<std::size_t>(intakt), ganz.size()) << wo << ": frames lost";
                if (!p.Zwilling) {
                    ++joins;
                    inZwei += IntaktBis(teil, ganz, 2) == 2 ? 1 : 0;
                }
            }
        }
    }
    EXPECT_EQ(inZwei, joins);
    std::cout << "one raster, in step within 2 frames: " << inZwei << " of " << joins << "\n";
}

// As a receiver reads the line: fed each bit time, until 3 frames after the wave's end.
std::vector<TDekodierterRahmen> Laufend(const Welle& welle) {
    TDekoder dekoder(T);
    std::vector<TDekodierterRahmen> rahmen;
    auto w = welle.begin();
    for (std::int64_t bis = welle.front().ZeitNs; bis < welle.back().ZeitNs + 3 * 24 * T; bis += T) {
        Welle neue;
        for (; w != welle.end() && w->ZeitNs <= bis; ++w) {
            neue.push_back(*w);
        }
        const std::vector<TDekodierterRahmen> fertig = dekoder.Fuettere(neue, bis);
        rahmen.insert(rahmen.end(), fertig.begin(), fertig.end());
    }
    return rahmen;
}

// A text of one character repeated may fit two phases (for the pair 1->2
// a start inside the header reads a frame of its own for every character).
// Read as the line goes, the receiver never shows a character of the wrong
// phase intact; the first other character or the rest that ends the text
// decides, and then every character sent after the join is shown.
TEST(Phase, ACharacterRepeatedNeverShowsAWrongCharacterIntact) {
    for (const Paar p : {Paar{3, 3}, Paar{1, 2}, Paar{9, 15}}) {
        for (const std::string& text : {std::string(12, 'a'), std::string(12, '-'), std::string(9, 'U') + "Ende",
                                       std::string(12, ' ')}) {
            const std::vector<Gesendet> gesendet = Zeichen(text, p);
            const Welle welle = Sende(gesendet, T);
            for (int viertel = 0; viertel < 3 * 24 * 4; viertel += 3) {
                const std::int64_t ab = gesendet[0].StartNs + viertel * T / 4 + 1;
                const std::string wo = text + " " + std::to_string(p.Quelle) + "->" + std::to_string(p.Ziel) +
                                       " join at " + std::to_string(viertel) + "/4 bit";
                const std::vector<TDekodierterRahmen> rahmen = Laufend(AbMoment(welle, ab));
                PruefeNurGesendetes(rahmen, gesendet, wo);
                const auto gesehen = std::count_if(gesendet.begin(), gesendet.end(), [&](const Gesendet& g) {
                    return g.StartNs >= ab && std::any_of(rahmen.begin(), rahmen.end(), [&](const TDekodierterRahmen& r) {
                               return r.Intakt && r.StartNs == g.StartNs;
                           });
                });
                EXPECT_EQ(gesehen, std::count_if(gesendet.begin(), gesendet.end(),
                                                 [ab](const Gesendet& g) { return g.StartNs >= ab; }))
                    << wo << ": a character held in doubt was never shown";
            }
        }
    }
    // In doubt longer than the record is kept: still no wrong character
    // intact, and the rest that ends the text decides.
    const std::vector<Gesendet> lang = Zeichen(std::string(600, 'a'), {1, 2});
    const std::vector<TDekodierterRahmen> rahmen = Laufend(AbMoment(Sende(lang, T), lang[0].StartNs + 30 * T));
    PruefeNurGesendetes(rahmen, lang, "600 a 1->2");
    ASSERT_FALSE(rahmen.empty());
    EXPECT_TRUE(rahmen.back().Intakt && rahmen.back().StartNs == lang.back().StartNs);
}

// A pulse shorter than half a bit is no start and costs no frame, wherever
// it falls in a gap of a continuous text.
TEST(Phase, APulseInAGapCostsNoFrame) {
    const std::vector<Gesendet> gesendet = Zeichen("Hallo Welt", {3, 3});
    const Welle welle = Sende(gesendet, T);
    for (const std::int64_t breite : {T / 10, 3 * T / 10}) {
        for (int zehntel = 210; zehntel < 240; ++zehntel) {
            const std::int64_t von = gesendet[3].StartNs + zehntel * T / 10;
            const std::vector<TDekodierterRahmen> rahmen = DekodiereRahmen(NachRuhe(Umgekehrt(welle, von, von + breite), T), T);
            const std::string wo = std::to_string(breite * 10 / T) + "/10 bit at " + std::to_string(zehntel) + "/10";
            ASSERT_EQ(rahmen.size(), gesendet.size()) << wo;
            for (std::size_t i = 0; i < rahmen.size(); ++i) {
                EXPECT_LT(std::llabs(rahmen[i].StartNs - gesendet[i].StartNs), T / 2) << wo;  // a pulse may join a start bit
                EXPECT_EQ(rahmen[i].Felder.Zeichen, gesendet[i].Zeichen) << wo;
            }
            PruefeNurGesendetes(rahmen, gesendet, wo);
        }
    }
}

// A sender held up before bit `Bit` sets the level of the bit before until
// it wakes, then the bits it missed at once, one after the other, and goes
// on at its own times; the next frame follows its gap.
Welle GehaltenGesendet(const std::vector<Gesendet>& zeichen, std::size_t welches, int Bit, std::int64_t HaltNs) {
    Welle w{{-kRuheVorherBits * T, false}};
    std::int64_t start = zeichen[0].StartNs;
    for (std::size_t i = 0; i < zeichen.size(); ++i) {
        const std::vector<bool> pegel = Zeichenpegel(zeichen[i]);
        std::int64_t zuletzt = start;
        for (int k = 0; k <= kRahmenBits + 1; ++k) {
            std::int64_t wann = start + k * T;
            if (i == welches && k >= Bit) {
                wann = std::max(wann, start + Bit * T + HaltNs + (k - Bit) * 1000);
            }
            w.push_back({wann, pegel[static_cast<std::size_t>(k)]});
            zuletzt = wann;
        }
        start = std::max(start + 24 * T, zuletzt + 3 * T);
    }
    return Zusammengefasst(w);
}

TEST(Phase, ASenderHeldUpNeverShowsAWrongCharacterIntact) {
    const std::vector<Gesendet> gesendet = Zeichen("bab", {9, 15});
    for (int m = 1; m <= 8; ++m) {
        for (const std::int64_t d : {std::int64_t{0}, T / 5, -T / 5}) {
            for (int bit = 1; bit <= kRahmenBits; ++bit) {
                const std::vector<TDekodierterRahmen> rahmen =
                    DekodiereRahmen(GehaltenGesendet(gesendet, 1, bit, m * T + d), T);
                for (const TDekodierterRahmen& r : rahmen) {
                    EXPECT_FALSE(r.Intakt && r.Felder.Zeichen != 'a' && r.Felder.Zeichen != 'b')
                        << "held " << m << " t + " << d * 10 / T << "/10 before bit " << bit << ": '"
                        << static_cast<char>(r.Felder.Zeichen) << "' shown intact";
                }
            }
        }
    }
}

// A sender held up with its frame's last 1 on the line lets go late: its gap
// is not at rest, and its next frame follows three bit times after that
// late fall. Only the held frame may be damaged: neither the held 1 past the
// frame's time nor a start hidden under it may be read as a frame that
// swallows the next one.
TEST(Phase, ASenderLateToLetGoCostsOnlyItsOwnFrame) {
    const std::string text = "God, the cable is laid.";
    const std::vector<Gesendet> gesendet = Zeichen(text, {7, 3});
    for (const std::int64_t halt : {6 * T / 10, 13 * T / 10, 25 * T / 10, 42 * T / 10, 67 * T / 10}) {
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            const std::vector<TDekodierterRahmen> rahmen =
                DekodiereRahmen(GehaltenGesendet(gesendet, i, kRahmenBits + 1, halt), T);
            const std::string wo = "frame " + std::to_string(i) + " let go " + std::to_string(halt * 10 / T) + "/10 t late";
            std::string gelesen;
            for (const TDekodierterRahmen& r : rahmen) {
                gelesen += static_cast<char>(r.Felder.Zeichen);
            }
            ASSERT_EQ(gelesen, text) << wo;
            for (std::size_t k = 0; k < rahmen.size(); ++k) {
                EXPECT_TRUE(rahmen[k].Intakt || k == i) << wo << ": frame " << k;
            }
        }
    }
}

// How long a sender is held up before line call `Aufruf` of frame `Rahmen`
// (0 its start bit, 21 its return to rest).
using THalt = std::function<std::int64_t(std::size_t Rahmen, int Aufruf)>;

// A sender held up as `Halt` says. A level it can no longer set by the middle
// of its bit stays off the line; the first one still in time it sets late,
// on waking; then it goes on at its own times, and its next frame follows a
// full gap. `Starts` receives where each frame began.
Welle AufgehaltenGesendet(const std::vector<Gesendet>& zeichen, const THalt& Halt, std::vector<std::int64_t>& Starts) {
    Welle w{{-kRuheVorherBits * T, false}};
    std::int64_t start = zeichen[0].StartNs;
    for (std::size_t i = 0; i < zeichen.size(); ++i) {
        start += Halt(i, 0);
        Starts.push_back(start);
        std::vector<bool> pegel = Zeichenpegel(zeichen[i]);
        std::int64_t jetzt = start;
        for (int k = 0; k <= kRahmenBits + 1; ++k) {
            const std::int64_t grenze = start + k * T;
            jetzt = std::max(jetzt, grenze) + (k > 0 ? Halt(i, k) : 0);
            const auto j = static_cast<std::size_t>(k);
            if (k > 0 && k <= kRahmenBits && jetzt > grenze + T / 2) {
                pegel[j] = pegel[j - 1];
            }
            w.push_back({jetzt, pegel[j]});
        }
        start = std::max(start + 24 * T, jetzt + 3 * T);
    }
    return Zusammengefasst(w);
}

std::vector<std::int64_t> Anfaenge(const std::vector<TDekodierterRahmen>& rahmen) {
    std::vector<std::int64_t> starts;
    for (const TDekodierterRahmen& r : rahmen) {
        starts.push_back(r.StartNs);
    }
    return starts;
}

// Held up inside a frame, a sender spoils it, and its edge set late on waking
// lies off the frame's raster. Every frame sent is shown once, in order: the
// late edge is not taken for another sender that overtook the spoilt frame,
// nor is anything read twice, at the end of the text included.
TEST(Phase, ASenderHeldUpInsideAFrameCostsNoOtherFrame) {
    const std::string text = "God, the cable";
    const std::vector<Gesendet> gesendet = Zeichen(text, {7, 3});
    for (std::size_t i = 0; i < text.size(); ++i) {
        for (int bit = 1; bit <= kRahmenBits + 1; ++bit) {
            for (const std::int64_t halt : {T / 4, 3 * T / 10, 4 * T / 10, 13 * T / 10, 34 * T / 10}) {
                std::vector<std::int64_t> starts;
                const Welle welle = AufgehaltenGesendet(
                    gesendet, [&](std::size_t r, int k) { return r == i && k == bit ? halt : 0; }, starts);
                EXPECT_EQ(Anfaenge(DekodiereRahmen(welle, T)), starts)
                    << "frame " << i << " held before bit " << bit << " for " << halt * 10 / T << "/10 t";
            }
        }
    }
}

// A busy host holds a sender up now and then, for up to three bit times,
// several times in one frame or in frames one after the other: each frame
// is shown once, in order, and none that was not sent.
TEST(Phase, RandomHoldsCostNoOtherFrame) {
    const std::string text = "God, the cable is laid, and is in perfect working order.";
    const std::vector<Gesendet> gesendet = Zeichen(text, {7, 3});
    std::mt19937_64 zufall(28);
    std::uniform_real_distribution<double> anteil(0.0, 1.0);
    const THalt halt = [&](std::size_t, int k) {
        const double oft = k == 0 ? 0.0025 : 0.01;
        const double bits = anteil(zufall) < oft ? 3 * anteil(zufall) : 0.05 * anteil(zufall);
        return static_cast<std::int64_t>(bits * static_cast<double>(T));
    };
    for (int lauf = 0; lauf < 1000; ++lauf) {
        std::vector<std::int64_t> starts;
        const Welle welle = AufgehaltenGesendet(gesendet, halt, starts);
        EXPECT_EQ(Anfaenge(DekodiereRahmen(welle, T)), starts) << "run " << lauf;
    }
}

// An own address above 15 reaches the line as its low four bits but enters
// the check value whole: every frame fails alike, and every one is shown.
TEST(Phase, RepeatedDamageIsShownEveryTime) {
    std::vector<Gesendet> gesendet = Zeichen(std::string(12, '-'), {3, 15});
    for (Gesendet& g : gesendet) {
        g.Quelle = 19;
        g.Pruefsumme = BerechneCRC(static_cast<std::uint16_t>(((15 * 16 + 19) % 256) * 256 + '-'));
    }
    const std::vector<TDekodierterRahmen> rahmen = DekodiereRahmen(NachRuhe(Sende(gesendet, T), T), T);
    ASSERT_EQ(rahmen.size(), 12u);
    for (const TDekodierterRahmen& r : rahmen) {
        EXPECT_EQ(r.Felder.Zeichen, '-');
        EXPECT_FALSE(r.Intakt);
    }
}

// A sender whose frames come 24.3 or 25 bit times apart loses only the
// frame with a flipped bit.
TEST(Phase, ASlowerFramePeriodLosesOnlyTheDamagedFrame) {
    const std::string text = "Linkwart";
    for (const double abstand : {24.3, 25.0}) {
        const std::vector<Gesendet> gesendet = Zeichen(text, {3, 3}, abstand);
        for (std::size_t i = 0; i < text.size(); ++i) {
            for (const int bit : {2, 9, 20}) {
                const std::int64_t von = gesendet[i].StartNs + bit * T;
                const std::vector<TDekodierterRahmen> rahmen =
                    DekodiereRahmen(NachRuhe(Umgekehrt(Sende(gesendet, T), von, von + T), T), T);
                ASSERT_EQ(rahmen.size(), text.size()) << abstand << " frame " << i << " bit " << bit;
                for (std::size_t k = 0; k < text.size(); ++k) {
                    EXPECT_EQ(rahmen[k].Intakt, k != i) << abstand << " frame " << i << " bit " << bit;
                }
            }
        }
    }
}

}  // namespace
}  // namespace linkwart::test
