// The window's rules once, at the controller both windows wire to, behind a
// view that only records what it is told to show: what a field keeps and
// says, what a text does when it is sent, waits, is refused or follows a
// port change, and what the status line and the labels read. The station
// runs on the manual clock, on lines that stay at rest; its notifications
// run when the test pumps them, as a window's event loop would run them.
#include "Steuerung.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "Einstellungsspeicher.h"
#include "Empfangen.h"
#include "ManualClock.h"
#include "PumpDispatcher.h"
#include "WaveLine.h"

namespace linkwart::test {
namespace {

using namespace std::chrono_literals;

class Speicher final : public TEinstellungsspeicher {
public:
    std::optional<std::string> Lies(const std::string& Schluessel) const override {
        const auto wert = Werte.find(Schluessel);
        return wert == Werte.end() ? std::nullopt : std::optional{wert->second};
    }
    void Schreibe(const std::string& Schluessel, const std::string& Wert) override { Werte[Schluessel] = Wert; }
    std::map<std::string, std::string> Werte;
};

// A window as the controller sees it: fields the test types into, labels
// and a memo that keep what they were told.
class Ansicht final : public TAnsicht {
public:
    std::string Feldtext(TPortFeld Feld) const override { return Felder.at(Feld); }
    void SetzeFeldtext(TPortFeld Feld, const std::string& Text) override { Felder[Feld] = Text; }
    std::u32string Sendetext() const override { return Text; }
    bool Vermeiden() const override { return VermeidenAn; }
    void SetzeVermeiden(bool An) override { VermeidenAn = An; }
    void ZeigeAktiv(const std::string& Text) override { Aktiv.push_back(Text); }
    void ZeigeStatus(const std::string& Text) override { Status = Text; }
    void ZeigeBitzeit(const std::string& Text) override { Bitzeit = Text; }
    void HaengeEmpfangAn(const std::u32string& Text) override { Empfangen += Text; }
    void LeereEmpfang() override { Empfangen.clear(); }
    void ZeigePortwahl(int Nr, const PortDevice& Geraet, bool) override {
        Portwahl = "Com" + std::to_string(Nr) + " " + Geraet.device;
    }
    std::string Beschreibe(const std::string&) const override { return {}; }
    std::optional<TSpeicherziel> Speicherziel() override { return Ziel; }

    std::map<TPortFeld, std::string> Felder = {
        {TPortFeld::Baud, "100"}, {TPortFeld::EigeneAdresse, "3"}, {TPortFeld::ZielAdresse, "3"}};
    std::u32string Text = U"x";
    bool VermeidenAn = false;
    std::vector<std::string> Aktiv;
    std::string Status;
    std::string Bitzeit;
    std::u32string Empfangen;
    std::string Portwahl;
    std::optional<TSpeicherziel> Ziel;
};

class SteuerungTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetMessageSink([this](const std::string& text) { Meldungen.push_back(text); });
        Quellen[0].environment = "sim:eins";
        Quellen[1].environment = "sim:zwei";
    }
    void TearDown() override {
        Steuerung.reset();
        SetMessageSink({});
    }

    // Ports that stay at rest; every RTS change is counted.
    void Oeffne() {
        const PortOpener oeffner = [this](const std::string& geraet) {
            Geoeffnet.push_back(geraet);
            auto linie = std::make_unique<WaveLine>(Uhr, Waveform{});
            Linie = linie.get();
            return OpenResult{std::move(linie), 0};
        };
        Steuerung = std::make_unique<TSteuerung>(View, Einstellungen, Quellen, TGeraeteQuellen{}, oeffner, Uhr);
        Steuerung->FormCreate();
    }

    // Types `Text` into `Feld`, as a change of the field's text.
    void Tippe(TPortFeld Feld, const std::string& Text) {
        View.Felder[Feld] = Text;
        if (Feld == TPortFeld::EigeneAdresse) {
            Steuerung->eEAdrChange();
        } else if (Feld == TPortFeld::ZielAdresse) {
            Steuerung->eZAdrChange();
        }
    }

    bool PumpeBis(const std::function<bool()>& bedingung) { return Pumpe.PumpUntil(bedingung, 5s); }
    std::string LetztesAktiv() const { return View.Aktiv.empty() ? "-" : View.Aktiv.back(); }

    PumpDispatcher Pumpe;
    ManualClock Uhr;
    Speicher Ablage;
    TEinstellungen Einstellungen{Ablage};
    TPortQuellen Quellen;
    Ansicht View;
    std::vector<std::string> Geoeffnet;
    WaveLine* Linie = nullptr;  // the port open now
    std::vector<std::string> Meldungen;
    std::unique_ptr<TSteuerung> Steuerung;
};

enum class Dann { Nichts, Verlassen, Senden };

struct Eingabe {
    const char* Name;
    TPortFeld Feld;
    std::string Text;
    Dann Danach;
    std::int32_t Wert;              // the value in force afterwards
    std::vector<std::string> Gesagt;  // the messages shown
    bool Gesendet;                  // a text went out
};

void PrintTo(const Eingabe& fall, std::ostream* os) { *os << fall.Name; }

const std::string kEigene = "eigene Adresse: „";
const std::string kZiel = "Ziel-Adresse: „";
const std::string kAdressen = "“ ist keine Zahl von 0 bis 15.";
const std::string kBaud = "Baud: „";
const std::string kRaten = "“ ist keine Zahl von 1 bis 1999.";

// A field keeps its last valid value while it is empty or being typed into;
// leaving it, Enter or sending says what is wrong, and nothing goes out
// with a value the field does not show. Addresses are 0 to 15 only.
class EingabeTest : public SteuerungTest, public ::testing::WithParamInterface<Eingabe> {};

INSTANTIATE_TEST_SUITE_P(
    Tabelle, EingabeTest,
    ::testing::Values(
        Eingabe{"EmptyOwnAddressWhileTyping", TPortFeld::EigeneAdresse, "", Dann::Nichts, 3, {}, false},
        Eingabe{"EmptyOwnAddressLeft", TPortFeld::EigeneAdresse, "", Dann::Verlassen, 3, {kEigene + kAdressen}, false},
        Eingabe{"EmptyOwnAddressSent", TPortFeld::EigeneAdresse, "", Dann::Senden, 3, {kEigene + kAdressen}, false},
        Eingabe{"OwnAddress15", TPortFeld::EigeneAdresse, "15", Dann::Senden, 15, {}, true},
        Eingabe{"OwnAddress0", TPortFeld::EigeneAdresse, "0", Dann::Verlassen, 0, {}, false},
        Eingabe{"OwnAddress16", TPortFeld::EigeneAdresse, "16", Dann::Senden, 3, {kEigene + "16" + kAdressen}, false},
        Eingabe{"OwnAddressBeyondAByte", TPortFeld::EigeneAdresse, "261", Dann::Verlassen, 3,
                {kEigene + "261" + kAdressen}, false},
        Eingabe{"OwnAddressNegative", TPortFeld::EigeneAdresse, "-1", Dann::Verlassen, 3,
                {kEigene + "-1" + kAdressen}, false},
        Eingabe{"OwnAddressBlanksAndSign", TPortFeld::EigeneAdresse, " +5 ", Dann::Verlassen, 5, {}, false},
        Eingabe{"OwnAddressSplitByBlank", TPortFeld::EigeneAdresse, "1 2", Dann::Verlassen, 3,
                {kEigene + "1 2" + kAdressen}, false},
        Eingabe{"DestinationLetters", TPortFeld::ZielAdresse, "$3", Dann::Senden, 3, {kZiel + "$3" + kAdressen}, false},
        Eingabe{"Destination18", TPortFeld::ZielAdresse, "18", Dann::Senden, 3, {kZiel + "18" + kAdressen}, false},
        Eingabe{"Destination15", TPortFeld::ZielAdresse, "15", Dann::Senden, 15, {}, true},
        // A typed rate counts only once confirmed: typing alone changes nothing.
        Eingabe{"RateTypedOnly", TPortFeld::Baud, "abc", Dann::Nichts, 100, {}, false},
        Eingabe{"RateLetters", TPortFeld::Baud, "abc", Dann::Verlassen, 100, {kBaud + "abc" + kRaten}, false},
        Eingabe{"RateMarkup", TPortFeld::Baud, "<b>9</b>", Dann::Senden, 100, {kBaud + "<b>9</b>" + kRaten}, false},
        Eingabe{"Rate2000", TPortFeld::Baud, "2000", Dann::Verlassen, 100, {kBaud + "2000" + kRaten}, false},
        Eingabe{"RateZero", TPortFeld::Baud, "0", Dann::Senden, 100, {kBaud + "0" + kRaten}, false},
        Eingabe{"RateBeyond32Bits", TPortFeld::Baud, "4294967396", Dann::Senden, 100,
                {kBaud + "4294967396" + kRaten}, false},
        Eingabe{"RateHex", TPortFeld::Baud, "0x64", Dann::Verlassen, 100, {kBaud + "0x64" + kRaten}, false},
        Eingabe{"Rate1999", TPortFeld::Baud, "1999", Dann::Senden, 1999, {}, true},
        Eingabe{"Rate50", TPortFeld::Baud, " 50 ", Dann::Verlassen, 50, {}, false}),
    [](const ::testing::TestParamInfo<Eingabe>& info) { return std::string(info.param.Name); });

TEST_P(EingabeTest, KeepsTheLastValidValueAndExplainsOnLeaving) {
    const Eingabe& fall = GetParam();
    Oeffne();
    Tippe(fall.Feld, fall.Text);
    EXPECT_TRUE(Meldungen.empty()) << "a message while typing";
    if (fall.Danach == Dann::Verlassen) {
        Steuerung->FeldVerlassen(fall.Feld);
    } else if (fall.Danach == Dann::Senden) {
        Steuerung->bSendeClick();
    }
    EXPECT_EQ(Meldungen, fall.Gesagt);
    EXPECT_EQ(Steuerung->Wert(fall.Feld), fall.Wert);
    if (fall.Gesendet) {
        EXPECT_TRUE(PumpeBis([this] { return LetztesAktiv() == "aktiv"; }));
    } else {
        Pumpe.PumpFor(50ms);  // a sender, had one started, would have reported by now
        EXPECT_TRUE(View.Aktiv.empty());
    }
    // The value in force is the one kept for the port's next time.
    const auto gespeichert = Einstellungen.Portwert(1, fall.Feld);
    if (fall.Wert != (fall.Feld == TPortFeld::Baud ? 100 : 3)) {
        EXPECT_EQ(gespeichert, std::to_string(fall.Wert));
    }
}

// A wrong text is said once, whether the field is left or "sende Text"
// pressed (which leaves it first); each further press says it again.
TEST_F(SteuerungTest, SaysAWrongTextOnceAndAgainAtEachPress) {
    Oeffne();
    Tippe(TPortFeld::ZielAdresse, "16");
    Steuerung->FeldVerlassen(TPortFeld::ZielAdresse);
    Steuerung->FeldVerlassen(TPortFeld::ZielAdresse);
    Steuerung->bSendeClick();
    EXPECT_EQ(Meldungen.size(), 1u);
    Steuerung->bSendeClick();
    EXPECT_EQ(Meldungen.size(), 2u);
    Tippe(TPortFeld::ZielAdresse, "17");
    Steuerung->FeldVerlassen(TPortFeld::ZielAdresse);
    EXPECT_EQ(Meldungen, (std::vector<std::string>{kZiel + "16" + kAdressen, kZiel + "16" + kAdressen,
                                                   kZiel + "17" + kAdressen}));
    Pumpe.PumpFor(50ms);
    EXPECT_TRUE(View.Aktiv.empty());
}

// The bit time really used shows beside the rate, and the rate it really
// gives where a typed one rounds; a rate refused leaves both as they were.
TEST_F(SteuerungTest, ShowsTheBitTimeAndTheRateReallyUsed) {
    Oeffne();
    EXPECT_EQ(View.Bitzeit, "10 ms je Bit");
    const std::vector<std::pair<std::string, std::string>> tabelle = {
        {"1000", "1 ms je Bit"},     {"167", "6 ms je Bit"},  {"63", "16 ms je Bit"},
        {"1999", "1 ms je Bit = 1000 Baud"}, {"105", "10 ms je Bit = 100 Baud"}, {"110", "9 ms je Bit = 111 Baud"},
        {"2000", "9 ms je Bit = 111 Baud"},  {"10", "100 ms je Bit"},
    };
    for (const auto& [rate, gezeigt] : tabelle) {
        View.Felder[TPortFeld::Baud] = rate;
        Steuerung->cbBaudSelect();
        EXPECT_EQ(View.Bitzeit, gezeigt) << rate;
    }
    EXPECT_EQ(Meldungen.size(), 1u);  // for 2000
}

// At most 16 texts wait behind the one going out, and 1 MB together; one
// more is refused and the user is told. The label stays short enough for
// its place, the status line says where the texts go.
TEST_F(SteuerungTest, BoundsTheTextsWaitingAndSaysWhereTheyGo) {
    Oeffne();
    Steuerung->bSendeClick();
    ASSERT_TRUE(PumpeBis([this] { return LetztesAktiv() == "aktiv"; }));
    for (int i = 0; i < 16; ++i) {
        Steuerung->bSendeClick();
    }
    EXPECT_EQ(LetztesAktiv(), "aktiv +16");
    EXPECT_EQ(View.Status, "Com1: sim:eins – offen – sendet auf Com1, 16 Texte warten");
    EXPECT_TRUE(Meldungen.empty());
    Steuerung->bSendeClick();
    ASSERT_EQ(Meldungen.size(), 1u);
    EXPECT_EQ(Meldungen[0], "Text nicht angenommen: 16 Texte mit 16 Zeichen warten schon, mehr nimmt der Sender "
                            "nicht an.");
    EXPECT_EQ(Steuerung->Station().Wartend(), 16u);

    // Stopping drops them; then a text of bytes: 1 MB waits at most.
    Steuerung->bStopClick();
    ASSERT_TRUE(PumpeBis([this] { return LetztesAktiv().empty(); }));
    Meldungen.clear();
    View.Text = std::u32string(600'000, U'a');
    Steuerung->bSendeClick();
    Steuerung->bSendeClick();
    EXPECT_TRUE(Meldungen.empty());
    Steuerung->bSendeClick();
    EXPECT_EQ(Meldungen.size(), 1u);
    EXPECT_EQ(Steuerung->Station().Wartend(), 1u);
}

// A text under way and those waiting follow a port change; the status line
// names the port they now go on.
TEST_F(SteuerungTest, TheStatusLineNamesThePortTheTextGoesOn) {
    Oeffne();
    EXPECT_EQ(View.Status, "Com1: sim:eins – offen");
    Steuerung->bSendeClick();
    ASSERT_TRUE(PumpeBis([this] { return LetztesAktiv() == "aktiv"; }));
    Steuerung->bSendeClick();
    EXPECT_EQ(View.Status, "Com1: sim:eins – offen – sendet auf Com1, 1 Text wartet");
    Steuerung->rbCom2Click();
    EXPECT_EQ(Geoeffnet, (std::vector<std::string>{"sim:eins", "sim:zwei"}));
    EXPECT_EQ(View.Portwahl, "Com2 sim:zwei");
    EXPECT_EQ(View.Status, "Com2: sim:zwei – offen – sendet auf Com2, 1 Text wartet");
    ASSERT_TRUE(PumpeBis([this] { return LetztesAktiv().empty(); }));
    EXPECT_EQ(View.Status, "Com2: sim:zwei – offen");
}

// Several damaged frames in a row hint at the rate; the first intact frame,
// for this station or another, takes the hint back.
TEST_F(SteuerungTest, ManyDamagedFramesInARowHintAtTheRate) {
    Oeffne();
    const std::string hinweis = " – viele beschädigte Rahmen – gleiche Baudrate wie der Sender?";
    struct Fall {
        std::vector<std::string> Rahmen;
        bool Hinweis;
    };
    const std::vector<Fall> tabelle = {
        {{"a~", "b~", "c~"}, false},
        {{"a~", "b~", "c~", "d~"}, true},
        {{"a~", "b~", "c~", "d~", "e~", "f~"}, true},
        {{"a~", "b~", "c~", "d~", ""}, false},
        {{"a~", "b~", "c~", "d~", "e"}, false},
        {{"a~", "b~", "c", "d~", "e~"}, false},
    };
    for (const Fall& fall : tabelle) {
        Steuerung->EmpfangAnzeigen(Empfangen("z"));  // starts each row from an intact frame
        for (const std::string& rahmen : fall.Rahmen) {
            Steuerung->EmpfangAnzeigen(Empfangen(rahmen));
        }
        EXPECT_EQ(View.Status, "Com1: sim:eins – offen" + (fall.Hinweis ? hinweis : std::string()))
            << ::testing::PrintToString(fall.Rahmen);
    }
    Steuerung->bLoescheClick();
    Steuerung->EmpfangAnzeigen(Empfangen("\r"));
    Steuerung->EmpfangAnzeigen(Empfangen("\n"));
    Steuerung->EmpfangAnzeigen(Empfangen("W~"));
    EXPECT_EQ(View.Empfangen, U"\nW~");
}

std::string Lies(const std::filesystem::path& Pfad) {
    std::ifstream datei(Pfad, std::ios::binary);
    std::ostringstream inhalt;
    inhalt << datei.rdbuf();
    return inhalt.str();
}

// "Empfangenes speichern": the text as shown, in UTF-8 with its "~" marks,
// or one CSV line per frame with the monitor's --decode columns, from the
// first frame kept; cleared with the memo. A path that cannot be written is
// explained.
TEST_F(SteuerungTest, SavesWhatArrivedAsTextOrCsv) {
    Oeffne();
    const auto gelesen = [](std::int64_t startNs, std::uint8_t ziel, std::uint8_t quelle, char zeichen,
                            std::uint8_t pruefsumme, bool intakt) {
        TDekodierterRahmen r;
        r.StartNs = startNs;
        r.Felder = {ziel, quelle, static_cast<std::uint8_t>(zeichen), pruefsumme};
        r.Intakt = intakt;
        return r;
    };
    Steuerung->EmpfangAnzeigen(Empfangen("x"), gelesen(5'000'000, 3, 7, 'x', 1, true));  // cleared below
    Steuerung->bLoescheClick();
    Steuerung->EmpfangAnzeigen(Empfangen("\xC4"), gelesen(1'000'000'000, 3, 7, '\xC4', 9, true));
    Steuerung->EmpfangAnzeigen(Empfangen(""), gelesen(1'240'000'000, 4, 7, 'y', 2, true));
    Steuerung->EmpfangAnzeigen(Empfangen("W~"), gelesen(1'480'123'456, 3, 7, 'W', 0, false));
    Steuerung->EmpfangAnzeigen(Empfangen("\r"), gelesen(1'720'000'000, 3, 7, '\r', 4, true));

    const std::filesystem::path ordner = std::filesystem::temp_directory_path() /
                                         ("linkwart-speichern-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(ordner);
    View.Ziel = TSpeicherziel{(ordner / "empfangen.txt").string(), false};
    Steuerung->bSpeichernClick();
    EXPECT_EQ(Lies(ordner / "empfangen.txt"), "\xC3\x84W~\n");
    View.Ziel = TSpeicherziel{(ordner / "empfangen.csv").string(), true};
    Steuerung->bSpeichernClick();
    EXPECT_EQ(Lies(ordner / "empfangen.csv"),
              "zeit_ms,ziel,quelle,zeichen,pruefsumme,intakt\n"
              "0.000,3,7,196,9,1\n"
              "240.000,4,7,121,2,1\n"
              "480.123,3,7,87,0,0\n"
              "720.000,3,7,13,4,1\n");
    EXPECT_TRUE(Meldungen.empty());

    View.Ziel = TSpeicherziel{(ordner / "fehlt" / "x.txt").string(), false};
    Steuerung->bSpeichernClick();
    ASSERT_EQ(Meldungen.size(), 1u);
    EXPECT_EQ(Meldungen[0].rfind("Empfangenes nicht gespeichert: ", 0), 0u) << Meldungen[0];
    View.Ziel.reset();  // cancelled: nothing happens
    Steuerung->bSpeichernClick();
    EXPECT_EQ(Meldungen.size(), 1u);
    std::filesystem::remove_all(ordner);
}

// The station is the one record of whether a text goes out: a start the
// window hears of late changes nothing, and stop, rate and address changes
// with no text going out reach no sender.
TEST_F(SteuerungTest, WithNothingGoingOutStopAndChangesReachNoSender) {
    Oeffne();
    Steuerung->SenderAktiv();
    EXPECT_EQ(LetztesAktiv(), "");
    Steuerung->bStopClick();
    View.Felder[TPortFeld::Baud] = "500";
    Steuerung->cbBaudSelect();
    Tippe(TPortFeld::EigeneAdresse, "4");
    Tippe(TPortFeld::ZielAdresse, "5");
    EXPECT_TRUE(Meldungen.empty());
    Pumpe.PumpFor(50ms);
    for (const std::string& aktiv : View.Aktiv) {
        EXPECT_EQ(aktiv, "");
    }
    EXPECT_FALSE(Steuerung->Station().Sendet());
}

// Each port brings back the rate and addresses the user last had on it; a
// saved value the field cannot take (an address the line cannot carry) is
// left out.
TEST_F(SteuerungTest, EachPortBringsBackItsOwnValues) {
    Ablage.Werte = {{"Com2/Baud", "50"}, {"Com2/EigeneAdresse", "9"}, {"Com2/ZielAdresse", "16"}};
    Oeffne();
    Tippe(TPortFeld::EigeneAdresse, "5");
    Steuerung->rbCom2Click();
    EXPECT_EQ(View.Felder[TPortFeld::Baud], "50");
    EXPECT_EQ(View.Felder[TPortFeld::EigeneAdresse], "9");
    EXPECT_EQ(View.Felder[TPortFeld::ZielAdresse], "3");
    EXPECT_EQ(Steuerung->Wert(TPortFeld::Baud), 50);
    EXPECT_EQ(View.Bitzeit, "20 ms je Bit");
    Steuerung->rbCom1Click();
    EXPECT_EQ(View.Felder[TPortFeld::EigeneAdresse], "5");
    EXPECT_EQ(Steuerung->Wert(TPortFeld::EigeneAdresse), 5);
    EXPECT_TRUE(Meldungen.empty());
}

}  // namespace
}  // namespace linkwart::test
