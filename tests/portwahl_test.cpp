// The port choice both windows share, behind a view that only records what
// it is told to show: which device each source decides, whether the user
// may pick another, and what the status line and the messages say, for
// serial devices too, which no test can open. No port is ever opened: the
// station's opener hands out lines on the manual clock or the error a row asks for.
#include "Portwahl.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "ManualClock.h"
#include "PumpDispatcher.h"
#include "WaveLine.h"

namespace linkwart::test {
namespace {

// What a window would have shown, in order.
class Anzeige final : public TPortAnzeige {
public:
    void Zeige(const TPortwahl& Wahl) { FWahl = &Wahl; }

    void ZeigePortwahl() override {
        Gezeigt.push_back("Wahl " + FWahl->Geraet().device + (FWahl->Waehlbar() ? " wählbar" : " fest"));
    }
    void ZeigeStatuszeile() override { Gezeigt.push_back(FWahl->Statuszeile()); }
    std::string Beschreibe(const std::string& Geraet) const override {
        return Geraet == "/dev/ttyUSB1" ? "FT232R USB UART" : "";
    }

    std::vector<std::string> Gezeigt;

private:
    const TPortwahl* FWahl = nullptr;
};

class PortwahlRegeln : public ::testing::Test {
protected:
    void SetUp() override {
        SetMessageSink([this](const std::string& text) { Meldungen.push_back(text); });
    }
    void TearDown() override { SetMessageSink({}); }

    // A station whose opener fails with `Fehler[device]` where the row
    // names one, and else opens a line that stays at rest.
    std::unique_ptr<TStation> Station() {
        const PortOpener oeffner = [this](const std::string& geraet) {
            Geoeffnet.push_back(geraet);
            const auto fehler = Fehler.find(geraet);
            if (fehler != Fehler.end()) {
                return OpenResult{nullptr, fehler->second};
            }
            return OpenResult{std::make_unique<WaveLine>(Uhr, Waveform{}), 0};
        };
        return std::make_unique<TStation>(TStationsMeldungen{}, oeffner, Uhr);
    }

    PumpDispatcher Pumpe;
    ManualClock Uhr;
    std::map<std::string, int> Fehler;
    std::vector<std::string> Geoeffnet;
    std::vector<std::string> Meldungen;
    Anzeige View;
};

std::string Nummer(int fehler) { return std::to_string(fehler); }

DeviceSources Befehlszeile(const std::string& geraet) {
    DeviceSources quellen;
    quellen.commandLine = geraet;
    return quellen;
}

// Port 2's device where nothing names one.
#ifdef _WIN32
const std::string kPort2 = "\\\\.\\COM2";
#else
const std::string kPort2 = "/dev/ttyS1";
#endif

// One row per source that can decide port 2's device, first found wins.
struct Fall {
    const char* Name;
    DeviceSources Quellen;
    std::string Geraet;   // the device decided
    bool Waehlbar;        // whether the user may pick another
    int Fehler;           // the opener's answer for it
    std::string Status;   // the status line
    std::string Meldung;  // the message box and standard error; empty: none
};

TEST_F(PortwahlRegeln, EachSourceDecidesTheDeviceTheChooserAndTheSentences) {
    const std::vector<Fall> faelle = {
        {"command line over all",
         {"/dev/ttyUSB1", "sim:env", "/dev/ttyUSB2", "sim:vorgabe"},
         "/dev/ttyUSB1",
         false,
         0,
         "Com2: /dev/ttyUSB1 (FT232R USB UART) – offen",
         ""},
        {"environment over the choice",
         {std::nullopt, "/dev/ttyUSB3", "/dev/ttyUSB2", std::nullopt},
         "/dev/ttyUSB3",
         false,
         EACCES,
         "Com2: /dev/ttyUSB3 – nicht offen: keine Berechtigung – Mitglied der Gruppe dialout werden (Fehler " +
             Nummer(EACCES) + ")",
         "Fehler: " + Nummer(EACCES) + "\n/dev/ttyUSB3: keine Berechtigung – Mitglied der Gruppe dialout werden"},
        {"an empty variable names no device",
         {std::nullopt, "", "/dev/ttyUSB2", std::nullopt},
         "",
         false,
         ENOENT,
         "Com2: kein Gerät angegeben – nicht offen: die Variable LINKWART_COM dieses Ports ist leer (Fehler " +
             Nummer(ENOENT) + ")",
         "Fehler: " + Nummer(ENOENT) + "\nkein Gerät angegeben: die Variable LINKWART_COM dieses Ports ist leer"},
        {"the choice over the default",
         {std::nullopt, std::nullopt, "sim:gewaehlt", "sim:vorgabe"},
         "sim:gewaehlt",
         true,
         EBUSY,
         "Com2: sim:gewaehlt – nicht offen: hat schon so viele Stationen, wie eine Leitung tragen kann (Fehler " +
             Nummer(EBUSY) + ")",
         "Fehler: " + Nummer(EBUSY) + "\nsim:gewaehlt: hat schon so viele Stationen, wie eine Leitung tragen kann"},
        {"the default stays a default",
         {std::nullopt, std::nullopt, std::nullopt, "sim:vorgabe"},
         "sim:vorgabe",
         true,
         EACCES,
         "Com2: sim:vorgabe – nicht offen: keine Berechtigung – die virtuelle Leitung gehört einem anderen "
         "Benutzer (Fehler " +
             Nummer(EACCES) + ")",
         "Fehler: " + Nummer(EACCES) +
             "\nsim:vorgabe: keine Berechtigung – die virtuelle Leitung gehört einem anderen Benutzer"},
        {"no source: the port's serial device",
         {},
         kPort2,
         true,
         ENOENT,
         "Com2: " + kPort2 + " – nicht offen: Gerät nicht vorhanden (Fehler " + Nummer(ENOENT) + ")",
         "Fehler: " + Nummer(ENOENT) + "\n" + kPort2 + ": Gerät nicht vorhanden"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.Name);
        View.Gezeigt.clear();
        Meldungen.clear();
        Geoeffnet.clear();
        TPortwahl wahl({Befehlszeile("sim:port1"), fall.Quellen}, View);
        View.Zeige(wahl);
        wahl.Waehle(2);
        if (fall.Fehler != 0) {
            Fehler[fall.Geraet] = fall.Fehler;
        }
        const auto station = Station();
        EXPECT_EQ(wahl.Oeffne(*station), fall.Fehler);
        EXPECT_EQ(Geoeffnet, std::vector<std::string>{fall.Geraet});
        const std::string auswahl = "Wahl " + fall.Geraet + (fall.Waehlbar ? " wählbar" : " fest");
        EXPECT_EQ(View.Gezeigt, (std::vector<std::string>{auswahl, fall.Status}));
        EXPECT_EQ(wahl.Statuszeile(), fall.Status);
        EXPECT_EQ(Meldungen, fall.Meldung.empty() ? std::vector<std::string>{} : std::vector{fall.Meldung});
        EXPECT_EQ(station->PortOffen(), fall.Fehler == 0);
        Fehler.clear();
    }
}

// A serial adapter pulled while in use: the port is let go, the status line
// keeps the device's description, the chooser stays as it was, and a text
// is refused with the sentence that no port is open, until the port opens again.
TEST_F(PortwahlRegeln, APortThatStopsAnsweringIsLetGoUntilOpenedAgain) {
    TPortwahl wahl({Befehlszeile("/dev/ttyUSB1"), DeviceSources{}}, View);
    View.Zeige(wahl);
    const auto station = Station();
    ASSERT_EQ(wahl.Oeffne(*station), 0);
    EXPECT_TRUE(wahl.PruefeOffen(*station));
    View.Gezeigt.clear();

    wahl.Gestoert(*station, ENXIO);
    EXPECT_FALSE(station->PortOffen());
    const std::string status =
        "Com1: /dev/ttyUSB1 (FT232R USB UART) – antwortet nicht mehr – Adapter abgezogen? (Fehler " + Nummer(ENXIO) +
        ")";
    EXPECT_EQ(View.Gezeigt, std::vector<std::string>{status});
    EXPECT_FALSE(wahl.PruefeOffen(*station));
    EXPECT_EQ(Meldungen, (std::vector<std::string>{
                             "Fehler: " + Nummer(ENXIO) + "\n/dev/ttyUSB1: antwortet nicht mehr – Adapter abgezogen?",
                             "Kein Port offen: Com1 (/dev/ttyUSB1) ist nicht geöffnet, es wird nichts gesendet.\n"
                             "Bitte unter „Einstellungen“ ein anderes Gerät wählen."}));

    ASSERT_EQ(wahl.Oeffne(*station), 0);
    EXPECT_TRUE(wahl.PruefeOffen(*station));
    EXPECT_EQ(wahl.Statuszeile(), "Com1: /dev/ttyUSB1 (FT232R USB UART) – offen");
    EXPECT_EQ(Meldungen.size(), 2u);
}

// The user's choice belongs to the port selected when it was made, and does
// not move a device named on the command line.
TEST_F(PortwahlRegeln, AChoiceHoldsForItsPortAndYieldsToTheCommandLine) {
    DeviceSources port2;
    port2.defaultDevice = "sim:vorgabe";
    TPortwahl wahl({Befehlszeile("sim:befehl"), port2}, View);
    View.Zeige(wahl);
    const auto station = Station();
    wahl.SetzeGewaehlt("sim:anders");
    EXPECT_EQ(wahl.Oeffne(*station), 0);
    EXPECT_EQ(wahl.Geraet().device, "sim:befehl");
    EXPECT_FALSE(wahl.Waehlbar());

    wahl.Waehle(2);
    EXPECT_EQ(wahl.Geraet().device, "sim:vorgabe");
    wahl.SetzeGewaehlt("sim:anders");
    EXPECT_EQ(wahl.Oeffne(*station), 0);
    wahl.Waehle(1);
    EXPECT_EQ(wahl.Oeffne(*station), 0);
    EXPECT_EQ(Geoeffnet, (std::vector<std::string>{"sim:befehl", "sim:anders", "sim:befehl"}));
    EXPECT_EQ(View.Gezeigt.back(), "Com1: sim:befehl – offen");
    EXPECT_TRUE(Meldungen.empty());
}

}  // namespace
}  // namespace linkwart::test
