// A station without a window, on virtual lines in real time: what a view
// sees of it through its notifications while texts go out and come in.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "LineName.h"
#include "PumpDispatcher.h"
#include "TStation.h"

namespace linkwart::test {
namespace {

using namespace std::chrono_literals;

constexpr std::int32_t kBaud = 100;  // 240 ms per character

// What one station reported.
struct Gesehen {
    std::string Text;                    // received, joined
    std::vector<std::string> Ereignisse;  // its notifications, in order
};

std::string Name(TSendeEnde ende) {
    switch (ende) {
        case TSendeEnde::Gesendet:
            return "Gesendet";
        case TSendeEnde::Abgebrochen:
            return "Abgebrochen";
        case TSendeEnde::LeitungBelegt:
            return "LeitungBelegt";
        case TSendeEnde::KeinDurchkommen:
            return "KeinDurchkommen";
    }
    return "?";
}

TStationsMeldungen Zeichne(Gesehen& g) {
    TStationsMeldungen m;
    m.Empfang = [&g](const std::string& text, const TEmpfangenerRahmen&, const TDekodierterRahmen&) { g.Text += text; };
    m.SenderAktiv = [&g](std::size_t n) { g.Ereignisse.push_back("aktiv " + std::to_string(n)); };
    m.SenderFertig = [&g](TSendeEnde e, std::size_t n) {
        g.Ereignisse.push_back("fertig " + Name(e) + " " + std::to_string(n));
    };
    m.Warteschlange = [&g](std::size_t n) { g.Ereignisse.push_back("warten " + std::to_string(n)); };
    m.Leitungsfehler = [&g](int f) { g.Ereignisse.push_back("fehler " + std::to_string(f)); };
    return m;
}

TSendeWerte An(std::uint8_t zAdr, std::uint8_t eAdr, std::int32_t baud = kBaud) {
    TSendeWerte w;
    w.Baud = baud;
    w.ZAdr = zAdr;
    w.EAdr = eAdr;
    return w;
}

class StationTest : public ::testing::Test {
protected:
    // A station with its receiver at `eAdr`, on Line1 (port 1) or Line2 (port 2).
    std::unique_ptr<TStation> Station(Gesehen& g, std::uint8_t eAdr, std::uint8_t port = 1,
                                      std::int32_t baud = kBaud) {
        auto station = std::make_unique<TStation>(Zeichne(g));
        EXPECT_EQ(station->OeffnePort((port == 1 ? Line1 : Line2).Device()), 0);
        station->Starte(baud, eAdr);
        return station;
    }

    // A receiver takes the line's level at its first look as its start: a
    // frame already running then would be joined mid-way.
    void Bereit() { Pumpe.PumpFor(200ms); }

    bool Bis(const std::function<bool()>& bedingung, std::chrono::milliseconds frist = 10s) {
        return Pumpe.PumpUntil(bedingung, frist);
    }

    static std::function<bool()> Endet(const Gesehen& g, const std::string& ereignis) {
        return [&g, ereignis] { return !g.Ereignisse.empty() && g.Ereignisse.back() == ereignis; };
    }

    PumpDispatcher Pumpe;
    UniqueLine Line1;
    UniqueLine Line2;
};

// A text to one station reaches it and not the sender; one to all reaches both.
TEST_F(StationTest, SendsToAnotherStationAndToAll) {
    Gesehen a, b;
    auto sender = Station(a, 1);
    auto empfaenger = Station(b, 3);
    Bereit();
    ASSERT_EQ(sender->Sende("Hallo", An(3, 1)), TAnnahme::Angenommen);
    ASSERT_TRUE(Bis(Endet(a, "fertig Gesendet 0")));
    ASSERT_EQ(sender->Sende("!", An(15, 1)), TAnnahme::Angenommen);
    ASSERT_TRUE(Bis([&] { return b.Text == "Hallo!" && a.Text == "!"; })) << b.Text << " / " << a.Text;
    // The sender's end comes after the receivers' decision on its last frame.
    ASSERT_TRUE(Bis([&] { return a.Ereignisse.size() == 4; }));
    EXPECT_EQ(a.Ereignisse,
              (std::vector<std::string>{"aktiv 0", "fertig Gesendet 0", "aktiv 0", "fertig Gesendet 0"}));
    EXPECT_FALSE(sender->Sendet());
}

// One text of a station at a time: those sent meanwhile wait and follow in order.
TEST_F(StationTest, TextsSentWhileOneGoesOutWaitAndFollowInOrder) {
    Gesehen a, b;
    auto sender = Station(a, 1);
    auto empfaenger = Station(b, 3);
    Bereit();
    for (const char* text : {"abc", "de", "f"}) {
        ASSERT_EQ(sender->Sende(text, An(3, 1)), TAnnahme::Angenommen);
    }
    EXPECT_EQ(sender->Wartend(), 2U);
    ASSERT_TRUE(Bis(Endet(a, "fertig Gesendet 0")));
    ASSERT_TRUE(Bis([&] { return b.Text.size() >= 6; }));
    EXPECT_EQ(b.Text, "abcdef");
    EXPECT_EQ(a.Ereignisse, (std::vector<std::string>{"warten 1", "warten 2", "aktiv 2", "fertig Gesendet 2", "aktiv 1",
                                                      "fertig Gesendet 1", "aktiv 0", "fertig Gesendet 0"}));
}

// Stop under traffic ends the text after its current character, intact, and
// drops the text waiting behind it.
TEST_F(StationTest, StopEndsTheTextAfterItsCharacterAndDropsThoseWaiting) {
    Gesehen a, b;
    auto sender = Station(a, 1);
    auto empfaenger = Station(b, 3);
    Bereit();
    const std::string text = "0123456789";
    ASSERT_EQ(sender->Sende(text, An(3, 1)), TAnnahme::Angenommen);
    ASSERT_EQ(sender->Sende("wartet", An(3, 1)), TAnnahme::Angenommen);
    ASSERT_TRUE(Bis([&] { return b.Text.size() >= 2; }));
    sender->Stoppe();
    ASSERT_TRUE(Bis(Endet(a, "fertig Abgebrochen 0")));
    Pumpe.PumpFor(500ms);  // what might still come
    EXPECT_LT(b.Text.size(), text.size());
    EXPECT_EQ(b.Text, text.substr(0, b.Text.size()));
    EXPECT_EQ(sender->Wartend(), 0U);
}

// Changing the port while a text goes out moves the station to the other
// line: the first line saw an intact beginning, the text ends, and the
// station then hears the other line and is heard there. (A receiver that
// joins a running text out of step is the decoder's business.)
TEST_F(StationTest, APortChangeUnderTrafficMovesTheStation) {
    Gesehen a, b, c;
    auto sender = Station(a, 1);
    auto aufLinie1 = Station(b, 3);
    auto aufLinie2 = Station(c, 3, 2);
    Bereit();
    const std::string text = "abcdefghij";
    ASSERT_EQ(sender->Sende(text, An(3, 1)), TAnnahme::Angenommen);
    ASSERT_TRUE(Bis([&] { return b.Text.size() >= 2; }));
    ASSERT_EQ(sender->OeffnePort(Line2.Device()), 0);
    ASSERT_TRUE(Bis(Endet(a, "fertig Gesendet 0")));
    Pumpe.PumpFor(300ms);
    EXPECT_EQ(b.Text, text.substr(0, b.Text.size()));
    EXPECT_LT(b.Text.size(), text.size());

    const std::size_t vorher = b.Text.size();
    ASSERT_EQ(sender->Sende("z", An(3, 1)), TAnnahme::Angenommen);
    EXPECT_TRUE(Bis([&] { return c.Text.size() >= 1 && c.Text.back() == 'z'; })) << c.Text;
    ASSERT_EQ(aufLinie2->Sende("y", An(1, 3)), TAnnahme::Angenommen);
    EXPECT_TRUE(Bis([&] { return a.Text.size() >= 1 && a.Text.back() == 'y'; })) << a.Text;
    EXPECT_EQ(b.Text.size(), vorher);
}

// Destroyed while a text goes out at rate 10 (2.4 s a character): the
// station is gone within a second, the line rests, and no notification of
// it comes later.
TEST_F(StationTest, DestroyedWhileATextGoesOutEndsWithinASecond) {
    Gesehen a;
    auto sender = Station(a, 15, 1, 10);
    ASSERT_EQ(sender->Sende("abc", An(15, 15, 10)), TAnnahme::Angenommen);  // the line at 1 for the first 900 ms
    ASSERT_TRUE(Bis(Endet(a, "aktiv 0")));
    Pumpe.PumpFor(400ms);
    TNetzHW beobachter;
    ASSERT_EQ(beobachter.Oeffne(Line1.Device()), 0);
    ASSERT_TRUE(beobachter.LiesLeitung()) << "the test expects the sender inside a frame's 1";

    const auto start = std::chrono::steady_clock::now();
    sender.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_FALSE(beobachter.LiesLeitung());
    const std::vector<std::string> vorher = a.Ereignisse;
    Pumpe.PumpFor(200ms);
    EXPECT_EQ(a.Ereignisse, vorher);
}

// Without a port, opening says why and a text goes nowhere.
TEST_F(StationTest, WithoutAPortNothingIsSent) {
    Gesehen a;
    TStation station(Zeichne(a), [](const std::string&) { return OpenResult{nullptr, ENOENT}; });
    station.Starte(kBaud, 1);
    EXPECT_EQ(station.OeffnePort(Line1.Device()), ENOENT);
    EXPECT_FALSE(station.PortOffen());
    EXPECT_EQ(station.Sende("x", An(3, 1)), TAnnahme::KeinPort);
    Pumpe.PumpFor(50ms);
    EXPECT_TRUE(a.Ereignisse.empty());
}

// A line that the port found wrong and put right once (a foreign write to a
// virtual line): it says so with its changes, and the view hears it once.
TEST_F(StationTest, WhatThePortPutRightReachesTheViewOnce) {
    class MeldendePort final : public ComPort {
    public:
        bool SetOutput(PortOutput) override { return true; }
        bool ReadModemStatus(std::uint32_t& status) override {
            status = 0;
            return true;
        }
        void WaitForInputChange(std::chrono::nanoseconds timeout, std::chrono::nanoseconds) override {
            std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(timeout, 5ms));
        }
        ChangeRecord ReadChanges(std::vector<TPegelwechsel>& out) override {
            const std::int64_t jetzt = SystemClock().Now().count();
            ChangeRecord gelesen{0, jetzt, 0};
            if (std::exchange(FErster, false)) {
                out.push_back({jetzt, false});
                gelesen.notice = "in Ordnung gebracht";
            }
            return gelesen;
        }

    private:
        bool FErster = true;
    };
    Gesehen a;
    TStationsMeldungen meldungen = Zeichne(a);
    meldungen.Hinweis = [&a](const std::string& text) { a.Ereignisse.push_back("hinweis " + text); };
    TStation station(meldungen, [](const std::string&) { return OpenResult{std::make_unique<MeldendePort>(), 0}; });
    ASSERT_EQ(station.OeffnePort("test:line"), 0);
    station.Starte(kBaud, 1);
    EXPECT_TRUE(Bis([&a] { return !a.Ereignisse.empty(); }, 5s));
    Pumpe.PumpFor(100ms);
    EXPECT_EQ(a.Ereignisse, std::vector<std::string>{"hinweis in Ordnung gebracht"});
}

}  // namespace
}  // namespace linkwart::test
