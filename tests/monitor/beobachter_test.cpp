#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include "LineName.h"
#include "mTMitschnitt.h"
#include "mTAufzeichnung.h"
#include "mTBeobachter.h"
#include "mTNetzHW.h"

namespace linkwart::test {
namespace {

constexpr std::int64_t kBitzeit = 10'000'000;

TEST(Beobachter, RefusesWhatItCannotWatchWithTheSystemsErrorNumber) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::vector<std::pair<std::string, int>> faelle = {
        {ptsname(master), ENOTTY},  // a terminal without modem lines
        {"/dev/gibt-es-nicht", ENOENT},
        {"sim:kein/name", EINVAL},
    };
    for (const auto& [leitung, fehler] : faelle) {
        int gemeldet = 0;
        EXPECT_EQ(TBeobachter::Oeffne(leitung, kBitzeit, gemeldet), nullptr) << leitung;
        EXPECT_EQ(gemeldet, fehler) << leitung;
    }
    close(master);
}

// A station on a line of its own and a watcher on the same line.
class Beobachtet : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(station.Oeffne(leitung.Device()), 0);
        int fehler = 0;
        beobachter = TBeobachter::Oeffne(leitung.Device(), kBitzeit, fehler);
        ASSERT_NE(beobachter, nullptr) << fehler;
    }

    UniqueLine leitung;
    TNetzHW station;
    std::unique_ptr<TBeobachter> beobachter;
};

// A station drives, the watcher sees every change in order and drives
// nothing: from the moment it opened, before it first looked.
TEST_F(Beobachtet, TheWatcherSeesAStationsChangesWithoutDrivingTheLine) {
    EXPECT_EQ(beobachter->AufloesungNs(), 0);
    std::vector<TPegelwechsel> neue;
    EXPECT_FALSE(station.LiesLeitung());  // attaching drove nothing
    for (bool pegel : {true, false, true, false}) {
        station.SetzeLeitung(pegel);
    }
    const ChangeRecord beobachtet = beobachter->Lies(neue);
    ASSERT_EQ(neue.size(), 5u);
    EXPECT_FALSE(neue[0].Pegel);  // the starting level
    for (std::size_t i = 1; i < neue.size(); ++i) {
        EXPECT_EQ(neue[i].Pegel, i % 2 == 1);
        EXPECT_GT(neue[i].ZeitNs, neue[i - 1].ZeitNs);
    }
    EXPECT_EQ(beobachtet.lost, 0u);
    EXPECT_GE(beobachtet.knownUpToNs, neue.back().ZeitNs);
}

// More changes than the line keeps come while the watcher does not look:
// the recording says how many were lost and where.
TEST_F(Beobachtet, AWatcherThatFellBehindLeavesAGapInTheRecording) {
    TAufzeichnung aufzeichnung;
    std::vector<TPegelwechsel> neue;
    aufzeichnung.Lege(neue, beobachter->Lies(neue));
    for (int i = 0; i < 5000; ++i) {
        station.SetzeLeitung(i % 2 == 0);
    }
    neue.clear();
    aufzeichnung.Lege(neue, beobachter->Lies(neue));
    ASSERT_EQ(aufzeichnung.Luecken().size(), 1u);
    EXPECT_EQ(aufzeichnung.Luecken()[0].Verloren + aufzeichnung.Anzahl() - 1, 5000u);
    EXPECT_EQ(aufzeichnung.Luecken()[0].AbIndex, 1u);
}

// The recording thread ends when asked, whether the line is idle or not,
// and what it saw is in the recording.
TEST_F(Beobachtet, TheRecordingThreadRecordsUntilEndedAndEndsOnAnIdleLine) {
    TUebergabe uebergabe;
    TAufzeichnung aufzeichnung;
    auto aufnahme = std::make_unique<TMitschnitt>(*beobachter, uebergabe);
    aufnahme->Starte();
    while (aufzeichnung.Anzahl() == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        uebergabe.GibAn(aufzeichnung);
    }
    station.SetzeLeitung(true);
    station.SetzeLeitung(false);
    const auto anfang = std::chrono::steady_clock::now();
    aufnahme->BeendeUndWarte();
    EXPECT_LT(std::chrono::steady_clock::now() - anfang, std::chrono::seconds(5));
    EXPECT_EQ(aufnahme->Fehler(), 0);
    uebergabe.GibAn(aufzeichnung);
    EXPECT_EQ(aufzeichnung.Anzahl(), 3u);
    aufnahme.reset();
    TMitschnitt nieGestartet(*beobachter, uebergabe);  // and one never started goes without a hang
}

}  // namespace
}  // namespace linkwart::test
