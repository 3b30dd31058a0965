#include <gtest/gtest.h>

#include <thread>

#include "Bezugswelle.h"
#include "mTAufzeichnung.h"

namespace linkwart::test {
namespace {

constexpr std::int64_t T = 10'000'000;

ChangeRecord Bis(std::int64_t BekanntBisNs, std::uint64_t Verloren = 0) { return {Verloren, BekanntBisNs, 0}; }

TEST(Aufzeichnung, KeepsChangesOnlyAndMarksWhereTheWatcherFellBehind) {
    TAufzeichnung a;
    a.Lege({{100, false}, {100, false}, {200, true}, {150, false}, {300, true}, {400, false}}, Bis(450));
    a.Lege({{900, true}, {950, true}, {1000, false}}, Bis(1100, 7));  // 7 changes lost after 450
    a.Lege({}, Bis(1300));
    const TNeues alles = a.Seit(0);
    ASSERT_EQ(alles.Stuecke.size(), 2u);
    EXPECT_FALSE(alles.Stuecke[0].NachLuecke);
    EXPECT_EQ(alles.Stuecke[0].Wechsel, (Welle{{100, false}, {200, true}, {400, false}}));
    EXPECT_EQ(alles.Stuecke[0].BekanntBisNs, 450);
    const TStueck& danach = alles.Stuecke[1];
    EXPECT_TRUE(danach.NachLuecke);
    EXPECT_EQ(danach.Luecke.VonNs, 450);
    EXPECT_EQ(danach.Luecke.BisNs, 900);
    EXPECT_EQ(danach.Luecke.Verloren, 7u);
    EXPECT_EQ(danach.Wechsel, (Welle{{900, true}, {1000, false}}));  // a starting level, then a change
    EXPECT_EQ(danach.BekanntBisNs, 1300);
    EXPECT_EQ(a.Anzahl(), 5u);
    EXPECT_EQ(a.AnfangNs(), 100);
}

// The level found after a gap stays, even when unchanged; the stretches
// between gaps are found from any of their entries, also once the oldest
// are forgotten.
TEST(Aufzeichnung, KeepsTheLevelAfterAGapAndFindsItsStretch) {
    TAufzeichnung a;
    a.Lege({{0, false}, {10, false}, {20, true}, {15, false}, {20, true}, {30, false}}, Bis(40));
    a.Luecke(0);
    a.Lege({{50, false}, {60, false}, {70, true}}, Bis(80));
    EXPECT_EQ(a.Wechsel(), (Welle{{0, false}, {20, true}, {30, false}, {50, false}, {70, true}}));
    EXPECT_EQ(a.AbschnittUm(1), (std::pair<std::size_t, std::size_t>{0, 3}));
    EXPECT_EQ(a.AbschnittUm(4), (std::pair<std::size_t, std::size_t>{3, 5}));
    EXPECT_FALSE(a.PegelBei(55));
    EXPECT_TRUE(a.PegelBei(70));
    a.VergissBis(2);
    EXPECT_EQ(a.AbschnittUm(0), (std::pair<std::size_t, std::size_t>{0, 1}));
    EXPECT_EQ(a.AbschnittUm(2), (std::pair<std::size_t, std::size_t>{1, 3}));
}

TEST(Aufzeichnung, AReaderGetsOnlyWhatIsNewAndLearnsOfAGapBeforeIt) {
    TAufzeichnung a;
    a.Lege({{0, false}, {10, true}}, Bis(20));
    const TNeues erst = a.Seit(0);
    a.Luecke(3);
    a.Lege({}, Bis(60));
    const TNeues offen = a.Seit(erst.Weiter);
    ASSERT_EQ(offen.Stuecke.size(), 1u);
    EXPECT_TRUE(offen.Stuecke[0].Wechsel.empty());
    EXPECT_EQ(offen.Stuecke[0].BekanntBisNs, 20);  // not past the start of the open gap
    a.Lege({{70, true}, {80, false}}, Bis(90));
    const TNeues dann = a.Seit(erst.Weiter);
    ASSERT_EQ(dann.Stuecke.size(), 1u);
    EXPECT_TRUE(dann.Stuecke[0].NachLuecke);
    EXPECT_EQ(dann.Stuecke[0].Luecke.VonNs, 20);
    EXPECT_EQ(dann.Stuecke[0].Wechsel, (Welle{{70, true}, {80, false}}));  // 70 repeats 10's level: a start again
    EXPECT_EQ(dann.Weiter, 4u);
    EXPECT_EQ(a.Seit(dann.Weiter).Stuecke.back().BekanntBisNs, 90);
}

TEST(Aufzeichnung, ARangeStartsWithTheLevelBeforeIt) {
    TAufzeichnung a;
    a.Lege({{0, false}, {10, true}, {20, false}, {30, true}, {40, false}}, Bis(50));
    EXPECT_EQ(a.Bereich(25, 35), (Welle{{20, false}, {30, true}}));
    EXPECT_EQ(a.Bereich(20, 30), (Welle{{10, true}, {20, false}}));
    EXPECT_EQ(a.Bereich(-5, 5), (Welle{{0, false}}));
    EXPECT_EQ(a.Bereich(100, 200), (Welle{{40, false}}));
}

TEST(Aufzeichnung, MemoryGrowsBySixteenBytesAChange) {
    TAufzeichnung a;
    std::vector<TPegelwechsel> wechsel;
    for (int i = 0; i < 100'000; ++i) {
        wechsel.push_back({i * 1000LL, i % 2 == 1});
    }
    a.Lege(wechsel, Bis(100'000'000));
    EXPECT_EQ(a.Bytes(), 100'000u * 16u);
}

// One thread records while another takes what was handed over and reads
// what is new: the reader ends up with every change, in order, none twice.
TEST(Aufzeichnung, AReaderBesideTheRecordingThreadMissesNothing) {
    TUebergabe uebergabe;
    TAufzeichnung a;
    constexpr int kAnzahl = 200'000;
    std::thread schreiber([&] {
        for (int i = 0; i < kAnzahl; i += 100) {
            std::vector<TPegelwechsel> stueck;
            for (int k = i; k < i + 100; ++k) {
                stueck.push_back({k * 10LL, k % 2 == 1});
            }
            uebergabe.Lege(stueck, Bis(i * 10LL + 1000));
        }
    });
    std::vector<TPegelwechsel> gelesen;
    std::size_t weiter = 0;
    while (gelesen.size() < kAnzahl) {
        uebergabe.GibAn(a);
        const TNeues neues = a.Seit(weiter);
        for (const TStueck& s : neues.Stuecke) {
            gelesen.insert(gelesen.end(), s.Wechsel.begin(), s.Wechsel.end());
        }
        weiter = neues.Weiter;
    }
    schreiber.join();
    ASSERT_EQ(gelesen.size(), static_cast<std::size_t>(kAnzahl));
    for (int k = 0; k < kAnzahl; ++k) {
        ASSERT_EQ(gelesen[k].ZeitNs, k * 10LL);
    }
}

// Watching began on an idle line, long before 'a'.
TEST(Aufzeichnung, DecodesAcrossAGapAndDropsTheFrameItCut) {
    const Welle welle = NachRuhe(Sende(Textzeichen("abc", T), T), T);
    TAufzeichnung a;
    Welle vorher, nachher;
    for (const TPegelwechsel& w : welle) {
        (w.ZeitNs < 40 * T ? vorher : nachher).push_back(w);  // 'b' runs from 34 to 58 bit times
    }
    // Watching resumes as the gap after 'b' begins: the line is seen at rest
    // for 3 bit times before 'c', enough for a start after a gap.
    while (!nachher.empty() && nachher.front().ZeitNs < 55 * T) {
        nachher.erase(nachher.begin());
    }
    nachher.insert(nachher.begin(), {55 * T, false});
    a.Lege(vorher, Bis(40 * T));
    a.Lege(nachher, Bis(110 * T, 12));  // the rest after 'c' shows where its frame began
    std::string text;
    for (const TDekodierterRahmen& r : DekodiereAufzeichnung(a, T)) {
        text += static_cast<char>(r.Felder.Zeichen);
    }
    EXPECT_EQ(text, "ac");
}

}  // namespace
}  // namespace linkwart::test
