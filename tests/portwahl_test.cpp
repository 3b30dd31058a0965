// The port choice both windows share, behind a view that only records what
// it is told to show: which device each source decides, whether the user
// may pick another, and what the status line and the messages say, for
// serial devices too, which no test can open. No port is ever opened: the
// station's opener hands out lines on the manual clock or the error a row asks for.
#include "Portwahl.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "ManualClock.h"
#include "PumpDispatcher.h"
#include "Startgeraet.h"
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

// A machine of the test's own: sysfs with the ttys a row names (a UART
// where its "type" is not 0) and a console list; the real machine's are
// never read.
class Maschine {
public:
    Maschine() : FWurzel(std::filesystem::path(::testing::TempDir()) / ("portwahl-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(FWurzel);
        Quellen = {(FWurzel / "sys").string(), (FWurzel / "shm").string(), (FWurzel / "consoles").string()};
    }
    ~Maschine() { std::filesystem::remove_all(FWurzel); }
    Maschine(const Maschine&) = delete;
    Maschine& operator=(const Maschine&) = delete;

    void Uart(const std::string& name, const std::string& typ = "4") {
        Schreibe(std::filesystem::path(Quellen.Sys) / "class/tty" / name / "type", typ);
    }
    void Konsolen(const std::string& text) { Schreibe(Quellen.Konsolen, text); }

    TGeraeteQuellen Quellen;

private:
    static void Schreibe(const std::filesystem::path& datei, const std::string& text) {
        std::filesystem::create_directories(datei.parent_path());
        std::ofstream(datei) << text;
    }
    std::filesystem::path FWurzel;
};

class PortwahlRegeln : public ::testing::Test {
protected:
    void SetUp() override {
        SetMessageSink([this](const std::string& text) { Meldungen.push_back(text); });
        Rechner.Uart("ttyS1");
        Rechner.Konsolen("ttyS0                -W- (EC p a)    4:64\n");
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
    Maschine Rechner;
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
        {"no source: the port's serial device, which has a UART and is no console",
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
        TPortwahl wahl({Befehlszeile("sim:port1"), fall.Quellen}, View, Rechner.Quellen);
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
    TPortwahl wahl({Befehlszeile("/dev/ttyUSB1"), DeviceSources{}}, View, Rechner.Quellen);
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
    TPortwahl wahl({Befehlszeile("sim:befehl"), port2}, View, Rechner.Quellen);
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

#ifndef _WIN32
// Where nobody named a device: a port's own built-in device only where a
// UART answers and the kernel does not write its messages there, else the
// first USB adapter that is no console, else none.
TEST(Startgeraet, OpensNoConsoleAndNothingThatIsNotThere) {
    using A = TGeraeteArt;
    const TGeraet s0{"/dev/ttyS0", "eingebaut", A::Uart}, s1{"/dev/ttyS1", "eingebaut", A::Uart};
    const TGeraet acm0{"/dev/ttyACM0", "Pico", A::Usb}, usb0{"/dev/ttyUSB0", "", A::Usb},
        usb1{"/dev/ttyUSB1", "FT232R USB UART", A::Usb};
    const TGeraet demo{"sim:demo", "virtuelle Leitung", A::Leitung};
    const std::string kS0 = "ttyS0                -W- (EC p a)    4:64\n";
    const std::string kTty0 = "tty0                 -WU (EC p  )    4:1\n";
    struct Zeile {
        const char* Name;
        int Nr;
        std::vector<TGeraet> Geraete;
        std::optional<std::string> Konsolen;
        std::string Geraet;
    };
    const std::vector<Zeile> zeilen = {
        {"a UART that is no console", 1, {s0, usb0}, kTty0, "/dev/ttyS0"},
        {"no console at all", 1, {s0}, "", "/dev/ttyS0"},
        {"the console: the adapter instead", 1, {s0, usb0}, kS0, "/dev/ttyUSB0"},
        {"the console among others", 1, {s0, usb0}, kTty0 + kS0, "/dev/ttyUSB0"},
        {"no UART behind ttyS0: the first adapter", 1, {acm0, usb0, demo}, kTty0, "/dev/ttyACM0"},
        {"an adapter that is the console is passed over",
         1,
         {s0, usb0, usb1},
         kS0 + "ttyUSB0 -W- (E p a) 188:0\n",
         "/dev/ttyUSB1"},
        {"the console list unreadable: nothing counts as free", 1, {s0, usb0}, std::nullopt, ""},
        {"nothing but a virtual line", 1, {demo}, kTty0, ""},
        {"nothing at all", 1, {}, kTty0, ""},
        {"port 2 takes its own UART", 2, {s0, s1}, kS0, "/dev/ttyS1"},
        {"ttyS10 as console is not ttyS1", 2, {s1}, "ttyS10 -W- (EC p a) 4:74\n", "/dev/ttyS1"},
        {"port 2 without its own UART: not port 1's", 2, {s0}, kTty0, ""},
    };
    for (const Zeile& z : zeilen) {
        EXPECT_EQ(Startgeraet(z.Nr, z.Geraete, z.Konsolen), z.Geraet) << z.Name;
    }
}

// The same read from a machine: nothing to open is said in the status line,
// without a box, and the user may pick a device; an adapter found is opened
// and stays a default (the choice is not taken for the user's).
TEST_F(PortwahlRegeln, TheFirstStartOpensWhatTheMachineOffersOrSaysWhatToDo) {
    Rechner.Uart("ttyS0");
    TPortwahl ohne({DeviceSources{}, DeviceSources{}}, View, Rechner.Quellen);
    View.Zeige(ohne);
    Fehler[""] = ENOENT;
    const auto station = Station();
    EXPECT_EQ(ohne.Oeffne(*station), ENOENT);
    EXPECT_EQ(Geoeffnet, std::vector<std::string>{""});
    EXPECT_EQ(View.Gezeigt, (std::vector<std::string>{"Wahl  wählbar", KeinStartgeraet(1)}));
    EXPECT_TRUE(Meldungen.empty());
    EXPECT_NE(ohne.Statuszeile().find("Einstellungen"), std::string::npos);
    ohne.Waehle(2);
    EXPECT_EQ(ohne.Geraet().device, "/dev/ttyS1");

    DeviceSources vorgabe;
    vorgabe.defaultDevice = "sim:vorgabe";
    Rechner.Konsolen("");
    const TPortwahl umgebung({vorgabe, DeviceSources{}}, View, Rechner.Quellen);
    EXPECT_EQ(umgebung.Geraet().device, "sim:vorgabe");

    const TPortwahl frei({DeviceSources{}, DeviceSources{}}, View, Rechner.Quellen);
    EXPECT_EQ(frei.Geraet().device, "/dev/ttyS0");
    EXPECT_EQ(frei.Geraet().source, PortSource::Default);
    EXPECT_TRUE(frei.Waehlbar());
}
#endif

}  // namespace
}  // namespace linkwart::test
