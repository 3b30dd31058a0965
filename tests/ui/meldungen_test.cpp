// The sentences about ports, written out by hand for each error number.
#include "Meldungen.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cerrno>
#include <string>

#include "Anwendung.h"

namespace linkwart::test {
namespace {

struct Fall {
    int Fehler;
    const char* Geraet;
    const char* Zweite;  // the message's second line
};

class UrsacheTest : public ::testing::TestWithParam<Fall> {};

INSTANTIATE_TEST_SUITE_P(
    Tabelle, UrsacheTest,
    ::testing::Values(
        Fall{2, "/dev/ttyUSB0", "/dev/ttyUSB0: Gerät nicht vorhanden"},
        Fall{13, "/dev/ttyUSB0", "/dev/ttyUSB0: keine Berechtigung – Mitglied der Gruppe dialout werden"},
        Fall{13, "sim:demo", "sim:demo: keine Berechtigung – die virtuelle Leitung gehört einem anderen Benutzer"},
        Fall{16, "/dev/ttyS1", "/dev/ttyS1: wird von einem anderen Programm benutzt"},
        Fall{16, "sim:demo", "sim:demo: hat schon so viele Stationen, wie eine Leitung tragen kann"},
        Fall{5, "/dev/ttyS3", "/dev/ttyS3: hat keinen UART"},
        Fall{71, "sim:demo", "sim:demo: ist keine Linkwart-Leitung oder stammt von einer anderen Version"},
        Fall{22, "sim:a/b",
             "sim:a/b: ungültiger Name: 1 bis 100 Zeichen aus A–Z, a–z, 0–9, _, - und ., nicht mit . am Anfang"},
        // The README's wording for what can sit in a virtual line's place.
        Fall{17, "sim:demo",
             "sim:demo: unter /dev/shm/linkwart-NAME liegt etwas anderes als eine Leitungsdatei (ein Verzeichnis, eine "
             "FIFO, ein Socket oder ein Gerät)"},
        Fall{31, "sim:demo", "sim:demo: die Leitungsdatei hat mehr als einen Namen (ein harter Verweis)"},
        Fall{43, "sim:demo", "sim:demo: die Datei der Leitung wurde gelöscht; bitte den Port neu wählen"},
        Fall{5, "sim:demo",
             "sim:demo: die Datei der Leitung wurde geleert oder überschrieben; bitte den Port neu wählen"},
        // A device named on the command line is quoted, not obeyed.
        Fall{2, "/dev/tty\x1b[2J\a", "/dev/tty\\x1B[2J\\x07: Gerät nicht vorhanden"},
        Fall{25, "/dev/null", "/dev/null: ist keine serielle Schnittstelle (keine Modemleitungen)"},
        Fall{40, "sim:demo", "sim:demo: der Eintrag in /dev/shm ist ein symbolischer Verweis"},
        Fall{21, "/tmp", "/tmp: ist ein Verzeichnis"},
        Fall{21, "sim:demo", "sim:demo: der Eintrag in /dev/shm ist ein Verzeichnis"},
        Fall{6, "/dev/ttyUSB1", "/dev/ttyUSB1: keine Hardware unter dieser Adresse – Adapter abgezogen?"},
        Fall{19, "/dev/ttyS0", "/dev/ttyS0: kein Treiber für dieses Gerät"},
        Fall{20, "/dev/ttyS0/x", "/dev/ttyS0/x: ein Teil des Pfads ist kein Verzeichnis"},
        Fall{28, "sim:demo", "sim:demo: kein Platz mehr in /dev/shm"},
        // An empty LINKWART_COM<N> names no device.
        Fall{2, "", "kein Gerät angegeben: die Variable LINKWART_COM dieses Ports ist leer"},
        Fall{4242, "/dev/ttyS0", "/dev/ttyS0: unerwarteter Fehler 4242 des Systems"}),
    [](const ::testing::TestParamInfo<Fall>& info) {
        return "Fehler" + std::to_string(info.param.Fehler) + "_" + std::to_string(info.index);
    });

TEST_P(UrsacheTest, MessageHasTheNumberThenDeviceAndCause) {
    const Fall& fall = GetParam();
    EXPECT_EQ(Fehlermeldung(fall.Fehler, fall.Geraet), "Fehler: " + std::to_string(fall.Fehler) + "\n" + fall.Zweite);
}

// Later, while the port was in use: a serial device that went away says so.
TEST(MeldungenTest, FailuresInUseSayTheLineIsDisturbed) {
    EXPECT_EQ(Fehlermeldung(EIO, "/dev/ttyUSB0", TAnlass::Betrieb),
              "Fehler: 5\n/dev/ttyUSB0: antwortet nicht mehr – Adapter abgezogen?");
    EXPECT_EQ(Fehlermeldung(ENXIO, "/dev/ttyUSB0", TAnlass::Betrieb),
              "Fehler: 6\n/dev/ttyUSB0: antwortet nicht mehr – Adapter abgezogen?");
    EXPECT_EQ(Fehlermeldung(ENOENT, "sim:demo", TAnlass::Betrieb),
              "Fehler: 2\nsim:demo: Leitung gestört – Gerät nicht vorhanden");
}

TEST(MeldungenTest, StatusLineSaysWhatIsOpenOrWhyNot) {
    EXPECT_EQ(Statuszeile(1, "/dev/ttyUSB0", "FT232R USB UART", 0), "Com1: /dev/ttyUSB0 (FT232R USB UART) – offen");
    EXPECT_EQ(Statuszeile(2, "sim:demo", "", 0), "Com2: sim:demo – offen");
    EXPECT_EQ(Statuszeile(1, "/dev/ttyS0", "", EACCES),
              "Com1: /dev/ttyS0 – nicht offen: keine Berechtigung – Mitglied der Gruppe dialout werden (Fehler 13)");
    EXPECT_EQ(Statuszeile(1, "/dev/ttyUSB0", "FT232R USB UART", EIO, TAnlass::Betrieb),
              "Com1: /dev/ttyUSB0 (FT232R USB UART) – antwortet nicht mehr – Adapter abgezogen? (Fehler 5)");
    EXPECT_EQ(Statuszeile(2, "", "", ENOENT),
              "Com2: kein Gerät angegeben – nicht offen: die Variable LINKWART_COM dieses Ports ist leer (Fehler 2)");
}

// What came from outside is quoted short, and nothing in it reaches a
// terminal as a command: control characters (C0, DEL, C1) and bytes that are
// not UTF-8 are written out; whole UTF-8 characters stay.
TEST(MeldungenTest, QuotesAreShortAndHarmless) {
    const struct {
        std::string Text, Zitat;
    } faelle[] = {
        {"Grüße.vcd", "Grüße.vcd"},
        {"\x1b]0;Titel\x07", "\\x1B]0;Titel\\x07"},
        {"a\nb\tc\x7f", "a\\x0Ab\\x09c\\x7F"},
        {"\xc2\x9b"
         "31m",
         "\\xC2\\x9B31m"},           // CSI as a C1 character
        {"\xff\xc3", "\\xFF\\xC3"},  // not UTF-8, and a sequence cut short
        {std::string(59, 'x') + "ä", std::string(59, 'x') + "ä"},
        {std::string(61, 'x'), std::string(60, 'x') + "…"},
        {std::string(50'000'000, 'y'), std::string(60, 'y') + "…"},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(Zitat(f.Text), f.Zitat) << f.Zitat;
    }
}

TEST(MeldungenTest, SendingWithoutPortNamesPortAndDevice) {
    EXPECT_EQ(KeinPortOffen(2, "/dev/ttyS1"),
              "Kein Port offen: Com2 (/dev/ttyS1) ist nicht geöffnet, es wird nichts gesendet.\n"
              "Bitte unter „Einstellungen“ ein anderes Gerät wählen.");
}

// Qt's own dialogs (file choosers, message box buttons) speak German
// once its translations are loaded, as both programs do.
TEST(MeldungenTest, QtsOwnTextsAreGerman) {
    linkwart::LadeQtUebersetzung(*QCoreApplication::instance());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), "Speichern unter");
}

}  // namespace
}  // namespace linkwart::test
