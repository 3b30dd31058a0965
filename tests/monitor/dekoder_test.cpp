#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>

#include "Bezugswelle.h"
#include "uAbtastung.h"
#include "uDekoder.h"

namespace linkwart::test {
namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t T = 10 * kMs;  // rate 100

const std::string kBeispieltext =
    "We arrived here at nine o'clock this morning. All well. Thank \r\n"
    "God, the cable is laid, and is in perfect working order.\r\n";

std::string Text(const std::vector<TDekodierterRahmen>& rahmen) {
    std::string text;
    for (const TDekodierterRahmen& r : rahmen) {
        text += static_cast<char>(r.Felder.Zeichen);
        if (!r.Intakt) {
            text += '~';
        }
    }
    return text;
}

// Decoded from a record begun on an idle line, as by a monitor started
// before the text: the first frame follows a rest longer than any inside a text.
std::vector<TDekodierterRahmen> Dekodiere(const Welle& welle, std::int64_t b) {
    return DekodiereRahmen(NachRuhe(welle, b), b);
}

// The level of `welle` at `moment`, read straight from its entries.
bool PegelBei(const Welle& welle, std::int64_t moment) {
    const auto danach = std::upper_bound(welle.begin(), welle.end(), moment,
                                         [](std::int64_t t, const TPegelwechsel& w) { return t < w.ZeitNs; });
    return std::prev(danach)->Pegel;
}

// At the bit times of the rates 1000, 333, 100, 63 and 10.
TEST(Dekoder, ReadsTheSampleTextWithEveryFieldAndSampleMoment) {
    for (const std::int64_t b : {1 * kMs, 3 * kMs, T, 16 * kMs, 100 * kMs}) {
        const std::vector<Gesendet> gesendet = Textzeichen(kBeispieltext, b);
        const Welle welle = Sende(gesendet, b);
        const std::vector<TDekodierterRahmen> rahmen = Dekodiere(welle, b);
        ASSERT_EQ(Text(rahmen), kBeispieltext) << b;
        for (std::size_t i = 0; i < rahmen.size(); ++i) {
            const TDekodierterRahmen& r = rahmen[i];
            const std::int64_t s = gesendet[i].StartNs;
            EXPECT_EQ(r.StartNs, s);
            EXPECT_EQ(r.EndeNs, s + 24 * b);
            EXPECT_EQ(r.Felder.ZAdr, 15);
            EXPECT_EQ(r.Felder.QAdr, 3);
            EXPECT_TRUE(r.PruefsummeOK && r.PauseNull && r.Grund.empty());
            const std::vector<std::int64_t> abtastungen = Abtastmomente(welle, r.StartNs, b);
            ASSERT_EQ(abtastungen.size(), 23u);
            for (int k = 1; k <= 23; ++k) {
                EXPECT_EQ(abtastungen[k - 1], s + k * b + b / 2) << "bit " << k;
            }
        }
    }
}

TEST(Dekoder, FieldSpansFollowTheFrameLayout) {
    const Welle welle = Sende({{5 * T, 3, 3, 'W'}}, T);
    const std::vector<TDekodierterRahmen> rahmen = Dekodiere(welle, T);
    ASSERT_EQ(rahmen.size(), 1u);
    EXPECT_EQ(rahmen[0].Felder.Pruefsumme, 15);
    const std::vector<TFeldbereich> bereiche = Feldbereiche(5 * T, Abtastmomente(welle, 5 * T, T), T);
    const std::vector<std::tuple<TFeld, int, int>> erwartet = {{TFeld::Start, 0, 1},        {TFeld::Ziel, 1, 5},
                                                               {TFeld::Quelle, 5, 9},       {TFeld::Zeichen, 9, 17},
                                                               {TFeld::Pruefsumme, 17, 21}, {TFeld::Pause, 21, 24}};
    ASSERT_EQ(bereiche.size(), erwartet.size());
    for (std::size_t i = 0; i < erwartet.size(); ++i) {
        const auto [feld, von, bis] = erwartet[i];
        EXPECT_EQ(bereiche[i].Feld, feld);
        EXPECT_EQ(bereiche[i].VonNs, 5 * T + von * T);
        EXPECT_EQ(bereiche[i].BisNs, 5 * T + bis * T);
    }
}

TEST(Dekoder, EveryByteValueWithEveryAddressPairBackToBack) {
    std::vector<Gesendet> gesendet;
    for (int wert = 0; wert < 256; ++wert) {
        const auto z = static_cast<std::uint8_t>(wert % 16), q = static_cast<std::uint8_t>(wert / 16);
        gesendet.push_back({(3 + 24 * wert) * T, z, q, static_cast<std::uint8_t>(wert)});
    }
    const std::vector<TDekodierterRahmen> rahmen = Dekodiere(Sende(gesendet, T), T);
    ASSERT_EQ(rahmen.size(), 256u);
    for (int wert = 0; wert < 256; ++wert) {
        const TRahmen& f = rahmen[wert].Felder;
        EXPECT_TRUE(rahmen[wert].Intakt) << wert;
        EXPECT_EQ(f.Zeichen, wert);
        EXPECT_EQ(f.ZAdr, wert % 16);
        EXPECT_EQ(f.QAdr, wert / 16);
    }
}

// A flipped bit damages its own frame only: the frame after it, past a rest,
// is read intact. Bits 1-20 are the frame, 21-23 the gap.
TEST(Dekoder, AFlippedBitInAnyFieldDamagesThatFrameOnly) {
    for (int bit = 1; bit <= 23; ++bit) {
        const std::vector<Gesendet> gesendet = {{4 * T, 3, 3, 'W'}, {34 * T, 1, 7, 'A'}};
        const std::int64_t von = gesendet[0].StartNs + bit * T;
        const Welle welle = Umgekehrt(Sende(gesendet, T), von, von + T);
        const std::vector<TDekodierterRahmen> rahmen = Dekodiere(welle, T);
        ASSERT_EQ(rahmen.size(), 2u) << "bit " << bit;
        std::vector<bool> pegel = Zeichenpegel(gesendet[0]);
        pegel[bit] = !pegel[bit];
        const bool imRahmen = bit <= 20;
        EXPECT_FALSE(rahmen[0].Intakt) << "bit " << bit;
        EXPECT_EQ(rahmen[0].Grund, imRahmen ? "Prüfsumme falsch" : "Pause nicht 0") << "bit " << bit;
        unsigned gelesen = 0;
        for (int k = 1; k <= 20; ++k) {
            gelesen = gelesen << 1 | (pegel[k] ? 1U : 0U);
        }
        const TRahmen& f = rahmen[0].Felder;
        EXPECT_EQ(f.ZAdr << 16 | f.QAdr << 12 | f.Zeichen << 4 | f.Pruefsumme, gelesen) << "bit " << bit;
        EXPECT_TRUE(rahmen[1].Intakt) << "bit " << bit;
        EXPECT_EQ(rahmen[1].Felder.Zeichen, 'A');
    }
}

// A line held at 1 stays visible: a frame of ones every 24 bit times, as
// long as it is held; the last one reads the fall.
TEST(Dekoder, AWrongCheckValueAndAHeldLineSayWhy) {
    // Line held at 1 from 100 bit times on, for 200 bit times, then a frame after rest.
    Welle welle = Sende({{4 * T, 3, 3, 'W', 14}, {350 * T, 3, 3, 'X'}}, T);
    welle = Umgekehrt(welle, 100 * T, 300 * T);
    const std::vector<TDekodierterRahmen> rahmen = Dekodiere(welle, T);
    ASSERT_EQ(rahmen.size(), 11u);
    EXPECT_EQ(rahmen[0].Grund, "Prüfsumme falsch");
    EXPECT_TRUE(rahmen[0].PauseNull);
    for (std::size_t i = 1; i < 10; ++i) {
        EXPECT_EQ(rahmen[i].StartNs, static_cast<std::int64_t>(100 + 24 * (i - 1)) * T) << i;
        EXPECT_EQ(rahmen[i].Grund, i < 9 ? "Prüfsumme falsch, Pause nicht 0" : "Prüfsumme falsch") << i;
        EXPECT_EQ(rahmen[i].Felder.Zeichen, i < 9 ? 255 : 0) << i;  // the last holds 1 for 8 bit times
    }
    EXPECT_TRUE(rahmen[10].Intakt);
    EXPECT_EQ(rahmen[10].Felder.Zeichen, 'X');
}

// A reader that keeps what it is shown takes a held line as one span, fed
// in one piece or as it goes, however long the line is held: the frames
// around it stay as they are.
TEST(Dekoder, AHeldLineIsOneSpanForAReaderThatKeepsWhatItShows) {
    const Welle welle = Umgekehrt(Sende({{4 * T, 3, 3, 'W', 14}, {350 * T, 3, 3, 'X'}}, T), 100 * T, 300 * T);
    TDekoder dekoder(T, TDekoder::TDauer1::AlsSpanne);
    std::vector<TDekodierterRahmen> rahmen = dekoder.Fuettere(NachRuhe(welle, T), welle.back().ZeitNs + 30 * T);
    ASSERT_EQ(rahmen.size(), 5u);
    EXPECT_EQ(rahmen[1].StartNs, 100 * T);
    EXPECT_FALSE(rahmen[1].Dauer1);
    EXPECT_TRUE(rahmen[2].Dauer1);
    EXPECT_EQ(rahmen[2].Grund, kGrundDauer1);
    EXPECT_EQ(rahmen[2].StartNs, 124 * T);
    EXPECT_EQ(rahmen[2].EndeNs, 292 * T);
    EXPECT_EQ(rahmen[3].StartNs, 292 * T);
    EXPECT_EQ(rahmen[3].Felder.Zeichen, 0);
    EXPECT_TRUE(rahmen[4].Intakt);

    // Held for 10^7 frames' time, fed a piece at a time: nothing grows.
    TDekoder lange(T, TDekoder::TDauer1::AlsSpanne);
    rahmen = lange.Fuettere({{0, false}, {40 * T, true}}, 40 * T);
    for (std::int64_t bis = T; bis < 240'000'000 * T; bis += 240'000 * T) {
        const std::vector<TDekodierterRahmen> neue = lange.Fuettere({}, bis);
        rahmen.insert(rahmen.end(), neue.begin(), neue.end());
    }
    EXPECT_LE(rahmen.size(), 1u);
    const std::vector<TDekodierterRahmen> rest = lange.Schluss(240'000'000 * T);
    ASSERT_GE(rest.size(), 1u);
    EXPECT_TRUE(rest[0].Dauer1);
}

TEST(Dekoder, ALineFoundAtOneIsNotAStartUntilItRested) {
    const Welle welle = {{0, true}, {5 * T, false}, {7 * T, true}, {8 * T, false}, {20 * T, true}, {21 * T, false}};
    const std::vector<TDekodierterRahmen> rahmen = DekodiereRahmen(welle, T);
    ASSERT_EQ(rahmen.size(), 1u);
    EXPECT_EQ(rahmen[0].StartNs, 20 * T);
    // A start bit alone reads all 0, a valid frame, but so does any 1 before
    // a frame's time of rest: after less than a long rest it is in doubt.
    EXPECT_FALSE(rahmen[0].Intakt);
    EXPECT_EQ(rahmen[0].Grund, kGrundNurRuhe);
    // After a long rest, or on the raster of a frame that passed, it is a frame.
    const Welle nachRuhe = {{0, false}, {30 * T, true}, {31 * T, false}};
    EXPECT_TRUE(DekodiereRahmen(nachRuhe, T).at(0).Intakt);
    const std::vector<TDekodierterRahmen> folge =
        DekodiereRahmen(NachRuhe(Sende({{4 * T, 0, 0, 'A'}, {28 * T, 0, 0, 0}}, T), T), T);
    ASSERT_EQ(folge.size(), 2u);
    EXPECT_TRUE(folge[1].Intakt);
}

struct Stoerung {
    const char* Name;
    std::int64_t VonNs, BreiteNs;  // from the first frame's start
    std::string Text;              // what the receiver reads
};

TEST(Dekoder, GlitchesCostAtMostTheFrameTheyHit) {
    const std::vector<Stoerung> faelle = {
        {"pulse in the rest before a frame", -6 * T, T / 3, "WA"},
        {"pulse just shorter than half a bit", -6 * T, T / 2 - 1, "WA"},
        {"dip across the middle of a 1 bit", 14 * T + T / 2 - T / 10, T / 5, "S~A"},   // bit 14 of W is 1
        {"pulse across the middle of a 0 bit", 1 * T + T / 2 - T / 10, T / 5, "W~A"},  // bit 1 of 0011 is 0
        {"an edge an eighth of a bit late", 14 * T, T / 8, "WA"},                      // bit 13 is 0, bit 14 is 1
        {"pulse in the middle of the gap", 22 * T + T / 2 - T / 10, T / 5, "W~A"},
    };
    for (const Stoerung& f : faelle) {
        const std::vector<Gesendet> gesendet = {{10 * T, 3, 3, 'W'}, {40 * T, 1, 7, 'A'}};
        const Welle welle = Umgekehrt(Sende(gesendet, T), 10 * T + f.VonNs, 10 * T + f.VonNs + f.BreiteNs);
        EXPECT_EQ(Text(Dekodiere(welle, T)), f.Text) << f.Name;
    }
}

TEST(Dekoder, TwoStationsStartingTogetherReadAsTheirWiredOr) {
    const std::vector<std::pair<char, char>> paare = {{'W', 'A'}, {'a', 'b'}, {'x', 'x'}, {0, 'Z'}};
    for (const auto& [a, b] : paare) {
        const Gesendet ga{5 * T, 3, 3, static_cast<std::uint8_t>(a)}, gb{5 * T, 4, 7, static_cast<std::uint8_t>(b)};
        const std::vector<TDekodierterRahmen> rahmen = Dekodiere(Oder(Sende({ga}, T), Sende({gb}, T)), T);
        ASSERT_EQ(rahmen.size(), 1u);
        const std::vector<bool> pa = Zeichenpegel(ga), pb = Zeichenpegel(gb);
        unsigned gelesen = 0;
        for (int k = 1; k <= 20; ++k) {
            gelesen = gelesen << 1 | ((pa[k] || pb[k]) ? 1U : 0U);
        }
        const TRahmen& f = rahmen[0].Felder;
        EXPECT_EQ(f.ZAdr << 16 | f.QAdr << 12 | f.Zeichen << 4 | f.Pruefsumme, gelesen) << a << b;
        EXPECT_EQ(rahmen[0].Intakt, PruefsummeOK(f)) << a << b;
    }
}

TEST(Dekoder, AStationCuttingIntoAFrameDamagesItAndTheLineRecovers) {
    for (int versatz = 1; versatz <= 20; versatz += 3) {
        const Welle a = Sende({{5 * T, 3, 3, 'W'}, {80 * T, 3, 3, 'O'}, {104 * T, 3, 3, 'K'}}, T);
        const Welle b = Sende({{(5 + versatz) * T, 4, 4, 'c'}}, T);
        const std::vector<TDekodierterRahmen> rahmen = Dekodiere(Oder(a, b), T);
        ASSERT_GE(rahmen.size(), 3u) << versatz;
        EXPECT_FALSE(rahmen[0].Intakt && rahmen[0].Felder.Zeichen != 'W') << versatz;
        EXPECT_EQ(Text({rahmen.end() - 2, rahmen.end()}), "OK") << versatz;
    }
}

struct Abweichung {
    double Faktor;         // the sender's bit time over the receiver's
    std::int64_t Zittern;  // every edge moved by up to this much either way
};

std::int64_t Sendebit(const Abweichung& f) { return static_cast<std::int64_t>(static_cast<double>(T) * f.Faktor); }

Welle Gezittert(Welle welle, std::int64_t Zittern) {
    std::mt19937 zufall(7);
    std::uniform_int_distribution<std::int64_t> zittern(-Zittern, Zittern);
    for (std::size_t i = 1; i < welle.size(); ++i) {
        welle[i].ZeitNs += zittern(zufall);
    }
    return welle;
}

TEST(Dekoder, ASenderOffByFivePercentOrJitteringStillReads) {
    const std::vector<Abweichung> faelle = {{0.95, 0},     {1.05, 0},      {1.0, T / 5},  {0.97, T / 8},
                                            {1.03, T / 8}, {0.95, T / 10}, {1.05, T / 10}};
    for (const Abweichung& f : faelle) {
        const std::int64_t sendeBit = Sendebit(f);
        const Welle welle = Gezittert(Sende(Textzeichen(kBeispieltext, sendeBit), sendeBit), f.Zittern);
        EXPECT_EQ(Text(Dekodiere(welle, T)), kBeispieltext) << f.Faktor << " " << f.Zittern;
    }
}

// A continuous text leaves just the gap between its frames. After a damaged
// frame the receiver hunts for rest, and finds it in that gap although the
// sender's edges jitter or its clock runs a little fast.
TEST(Dekoder, AfterADamagedFrameAContinuousTextIsBackInStepAtTheNextFrame) {
    const std::string text = "Linkwart";
    const std::vector<Abweichung> faelle = {{1.0, 0}, {1.0, T / 10}, {0.98, 0}, {0.97, T / 20}, {1.02, T / 10}};
    for (const Abweichung& f : faelle) {
        const std::int64_t sendeBit = Sendebit(f);
        const std::vector<Gesendet> gesendet = Textzeichen(text, sendeBit);
        for (std::size_t i = 0; i < text.size(); ++i) {
            for (const int bit : {2, 20}) {  // a destination bit, the check value's last: the character stays
                const std::int64_t von = gesendet[i].StartNs + bit * sendeBit;
                const Welle welle = Gezittert(Umgekehrt(Sende(gesendet, sendeBit), von, von + sendeBit), f.Zittern);
                std::string erwartet = text;
                erwartet.insert(i + 1, "~");
                EXPECT_EQ(Text(Dekodiere(welle, T)), erwartet)
                    << f.Faktor << " " << f.Zittern << " frame " << i << " bit " << bit;
            }
        }
    }
}

TEST(Dekoder, FedInPiecesItFindsTheSameFramesAsAtOnce) {
    // Long enough that the decoder drops what it no longer needs on the way.
    const Welle welle =
        NachRuhe(Sende(Textzeichen(kBeispieltext + kBeispieltext + kBeispieltext + kBeispieltext, T), T), T);
    ASSERT_GT(welle.size(), 5000u);
    const std::vector<TDekodierterRahmen> ganz = DekodiereRahmen(welle, T);
    for (std::size_t stueck : {1u, 2u, 7u, 50u}) {
        TDekoder dekoder(T);
        std::vector<TDekodierterRahmen> rahmen;
        std::int64_t vorher = 0;
        for (std::size_t i = 0; i < welle.size(); i += stueck) {
            const Welle teil(welle.begin() + i, welle.begin() + std::min(welle.size(), i + stueck));
            const std::int64_t bekannt = teil.back().ZeitNs + T / 3;
            for (TDekodierterRahmen& r : dekoder.Fuettere(teil, bekannt)) {
                // Reported in the first call that knows the line up to its last sample.
                const std::int64_t letzte = r.EndeNs - T / 2;  // the last sample
                EXPECT_LE(letzte, bekannt);
                EXPECT_GT(letzte, vorher);
                rahmen.push_back(std::move(r));
            }
            vorher = bekannt;
        }
        for (TDekodierterRahmen& r : dekoder.Fuettere({}, welle.back().ZeitNs + 30 * T)) {
            rahmen.push_back(std::move(r));
        }
        ASSERT_EQ(rahmen.size(), ganz.size()) << stueck;
        for (std::size_t i = 0; i < ganz.size(); ++i) {
            EXPECT_EQ(rahmen[i].StartNs, ganz[i].StartNs);
            EXPECT_EQ(rahmen[i].EndeNs, ganz[i].EndeNs);
            EXPECT_EQ(Text({rahmen[i]}), Text({ganz[i]}));
        }
    }
}

// A receiver in step learns when the frame begun is decided: its last
// sample, the middle of the gap's third bit time, 23.5 bit times after its
// start. Looking then shows the frame, looking a moment earlier does not.
TEST(Dekoder, TellsWhenTheFrameInProgressIsDecided) {
    const std::vector<Gesendet> gesendet = Textzeichen("Linkwart", T);
    const Welle welle = NachRuhe(Sende(gesendet, T), T);
    TDekoder dekoder(T);
    auto w = welle.begin();
    const auto bisZu = [&](std::int64_t bis) {
        Welle neue;
        for (; w != welle.end() && w->ZeitNs <= bis; ++w) {
            neue.push_back(*w);
        }
        return dekoder.Fuettere(neue, bis);
    };
    for (const Gesendet& g : gesendet) {
        const std::vector<TDekodierterRahmen> vorher = bisZu(g.StartNs + T);
        ASSERT_LE(vorher.size(), 1u);
        if (&g == &gesendet.front()) {
            continue;  // the first start is known for sure only by the rest before it, once read
        }
        const std::int64_t entscheidung = g.StartNs + 47 * T / 2;
        EXPECT_EQ(dekoder.NaechsteEntscheidungNs(), entscheidung) << g.Zeichen;
        EXPECT_TRUE(bisZu(entscheidung - 1).empty()) << g.Zeichen;
        const std::vector<TDekodierterRahmen> rahmen = bisZu(entscheidung);
        ASSERT_EQ(rahmen.size(), 1u) << g.Zeichen;
        EXPECT_EQ(rahmen[0].StartNs, g.StartNs);
        EXPECT_TRUE(rahmen[0].Intakt);
    }
}

// Nothing keeps a frame's sample moments: a viewer computes them from the
// recording. Computed later, on lines that move the receiver's phase, they
// read the fields the decoder read and end where the frame ends.
TEST(Dekoder, SampleMomentsComputedLaterReadTheFrameAsDecoded) {
    const Welle text = Sende(Textzeichen("Phase", T * 105 / 100), T * 105 / 100);
    const std::vector<std::pair<const char*, Welle>> wellen = {
        {"sender 5 % slow, jittering", Gezittert(text, T / 10)},
        {"glitch in a bit", Umgekehrt(text, 10 * T + 14 * T + T / 2, 10 * T + 14 * T + T / 2 + T / 5)},
        {"collision", Oder(text, Sende({{17 * T, 4, 4, 'c'}}, T))},
        {"held line", Umgekehrt(text, 40 * T, 100 * T)},
    };
    for (const auto& [name, welle] : wellen) {
        const std::vector<TDekodierterRahmen> rahmen = Dekodiere(welle, T);
        ASSERT_FALSE(rahmen.empty()) << name;
        for (const TDekodierterRahmen& r : rahmen) {
            const std::vector<std::int64_t> momente = Abtastmomente(welle, r.StartNs, T);
            ASSERT_EQ(momente.size(), 23u) << name;
            TRahmenBits bits{};
            bool pauseNull = true;
            for (int k = 1; k <= 23; ++k) {
                const bool pegel = PegelBei(welle, momente[k - 1]);
                if (k <= 20) {
                    bits[k] = pegel;
                } else {
                    pauseNull = pauseNull && !pegel;
                }
            }
            const TRahmen f = LiesRahmen(bits);
            EXPECT_EQ(f.ZAdr << 16 | f.QAdr << 12 | f.Zeichen << 4 | f.Pruefsumme,
                      r.Felder.ZAdr << 16 | r.Felder.QAdr << 12 | r.Felder.Zeichen << 4 | r.Felder.Pruefsumme)
                << name << " at " << r.StartNs;
            EXPECT_EQ(pauseNull, r.PauseNull) << name;
            EXPECT_EQ(r.EndeNs, momente.back() + T / 2) << name;
        }
    }
    EXPECT_TRUE(Abtastmomente(text, 10 * T - T / 2, T).empty());  // the line rests there
    EXPECT_TRUE(Abtastmomente({}, 10 * T, T).empty());
}

struct Loch {
    std::int64_t BisNs;  // the hole runs from 40 bit times, inside 'b', to here
    std::string Text;    // what the receiver reads
};

// "abc" begin at 10, 34 and 58 bit times. The rest seen before the hole says
// nothing of the rest after it: after a hole the receiver looks for the
// phase again, also on a line found at 0. The rest that ends the text shows
// that 'c' was its last frame, however little of the rest before it was seen.
TEST(Dekoder, AHoleInTheRecordingDropsTheFrameItCut) {
    const std::vector<Loch> faelle = {
        // the gap after 'b' begins: 3 bit times of rest seen before 'c'
        {55 * T, "ac"},
        // found at 0 inside 'b', 1.5 bit times before one of its rising edges
        {47 * T + T / 2, "ac"},
        // 1 bit time of rest seen before 'c'
        {57 * T, "ac"},
    };
    const Welle welle = NachRuhe(Sende(Textzeichen("abc", T), T), T);
    for (const Loch& f : faelle) {
        Welle vorher, nachher;
        for (const TPegelwechsel& w : welle) {
            if (w.ZeitNs < 40 * T) {
                vorher.push_back(w);
            } else if (w.ZeitNs >= f.BisNs) {
                nachher.push_back(w);
            }
        }
        nachher.insert(nachher.begin(), {f.BisNs, PegelBei(welle, f.BisNs)});
        TDekoder dekoder(T);
        std::string text = Text(dekoder.Fuettere(vorher, 40 * T));
        dekoder.Luecke();
        text += Text(dekoder.Fuettere(nachher, welle.back().ZeitNs + 30 * T));
        EXPECT_EQ(text, f.Text) << f.BisNs / T;
    }
}

// A frame the end of the recording cuts off is shown as cut, with what was
// read of it, not as damaged and not left out.
TEST(Dekoder, AFrameCutByTheEndOfTheRecordingIsShownAsCut) {
    const Welle welle = NachRuhe(Sende(Textzeichen("ab", T), T), T);
    const std::vector<TDekodierterRahmen> rahmen = DekodiereRahmen(welle, T, 10 * T + 24 * T + 23 * T);
    EXPECT_EQ(Text(rahmen), "ab~");
    ASSERT_EQ(rahmen.size(), 2u);
    EXPECT_FALSE(rahmen[0].Abgeschnitten);
    EXPECT_TRUE(rahmen[1].Abgeschnitten);
    EXPECT_EQ(rahmen[1].Grund, kGrundAbgeschnitten);
    EXPECT_EQ(rahmen[1].StartNs, 10 * T + 24 * T);
    EXPECT_EQ(Text(DekodiereRahmen(welle, T, 10 * T + 48 * T)), "ab");
    EXPECT_TRUE(DekodiereRahmen({}, T).empty());
    EXPECT_TRUE(DekodiereRahmen(welle, 0).empty());
}

}  // namespace
}  // namespace linkwart::test
