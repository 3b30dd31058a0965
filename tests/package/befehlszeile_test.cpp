/*
 * Feeds argument lists to LiesBefehlszeile and checks the action chosen, the devices and the text
 * to print, without starting the program. The first three tests run tables of Fall through Lies:
 * plain starts, help and version, then mistakes. The last one follows a parsed command line on
 * through Portquellen and DecidePortDevice, where it meets the environment.
 */
#include "Befehlszeile.h"
#include "Comm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace linkwart {
namespace {

using Aktion = Befehlszeile::Aktion;

// Not every test compares every field. The help case with "--com1 sim:a" leaves com1 empty here,
// but that test never looks at the devices.
struct Fall {
    QStringList argumente;  // after the program's name
    Aktion was;
    std::string com1;
    std::string com2;
    QString enthalten;  // part of the help, version or message
};

// The parser expects the program's name as the first element, as in argv, so the tables can leave
// it out.
Befehlszeile Lies(const QStringList& argumente) {
    return LiesBefehlszeile(QStringList{QStringLiteral("linkwart3")} + argumente);
}

TEST(LiesBefehlszeile, TakesTheDevicesAndAsksForNothingElse) {
    // An empty device means the option was not given. Both "--com2 x" and "--com2=x" are accepted,
    // and of a repeated option the last wins: sim:a followed by sim:z gives sim:z.
    const std::vector<Fall> faelle{
        {{}, Aktion::Starten, "", "", ""},
        {{"--com1", "sim:a", "--com2", "/dev/ttyUSB0"}, Aktion::Starten, "sim:a", "/dev/ttyUSB0", ""},
        {{"--com2=sim:b"}, Aktion::Starten, "", "sim:b", ""},
        {{"--com1", "sim:a", "--com1", "sim:z"}, Aktion::Starten, "sim:z", "", ""},
        {{"--com1", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART-if00-port0"},
         Aktion::Starten,
         "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART-if00-port0",
         "",
         ""},
    };
    for (const Fall& fall : faelle) {
        const Befehlszeile befehl = Lies(fall.argumente);
        const std::string wo = fall.argumente.join(' ').toStdString();
        EXPECT_EQ(befehl.Was, fall.was) << wo;
        EXPECT_EQ(befehl.Com1, fall.com1) << wo;
        EXPECT_EQ(befehl.Com2, fall.com2) << wo;
        EXPECT_TRUE(befehl.Ausgabe.isEmpty()) << wo;
    }
}

TEST(LiesBefehlszeile, HelpAndVersionInGerman) {
    const std::vector<Fall> faelle{
        {{"--help"}, Aktion::Hilfe, "", "", "--com1 <Gerät>"},
        {{"-h"}, Aktion::Hilfe, "", "", "Optionen:"},
        {{"--com1", "sim:a", "--help"}, Aktion::Hilfe, "", "", "LINKWART_COM<N>"},
        {{"--version"}, Aktion::Version, "", "", "linkwart3 " LINKWART_ERWARTETE_VERSION "\n"},
        {{"-v"}, Aktion::Version, "", "", "linkwart3 " LINKWART_ERWARTETE_VERSION "\n"},
    };
    for (const Fall& fall : faelle) {
        const Befehlszeile befehl = Lies(fall.argumente);
        const std::string wo = fall.argumente.join(' ').toStdString();
        EXPECT_EQ(befehl.Was, fall.was) << wo;
        EXPECT_TRUE(befehl.Ausgabe.contains(fall.enthalten)) << wo << ": " << befehl.Ausgabe.toStdString();
        // Words from Qt's own English help, which must not show through. "Options:" does not match
        // the German "Optionen:", because the two differ after "Option".
        for (const char* englisch : {"Usage", "Options:", "Displays", "[options]"}) {
            EXPECT_FALSE(befehl.Ausgabe.contains(QString::fromUtf8(englisch))) << wo << ": " << englisch;
        }
    }
    // The loop only looks for a part; here the output must be the version line and nothing else.
    EXPECT_EQ(Lies({"--version"}).Ausgabe, "linkwart3 " LINKWART_ERWARTETE_VERSION "\n");
}

TEST(LiesBefehlszeile, MistakesAreNamedInGermanWithAPointerToTheHelp) {
    // An unknown option outranks --help, several unknown ones share one message in the plural, and
    // an empty value as in "--com2=" counts as a missing one.
    const std::vector<Fall> faelle{
        {{"--bogus"}, Aktion::Fehler, "", "", "Unbekannte Option 'bogus'."},
        {{"-x", "-y"}, Aktion::Fehler, "", "", "Unbekannte Optionen: x, y."},
        {{"--help", "--bogus"}, Aktion::Fehler, "", "", "Unbekannte Option 'bogus'."},
        {{"/dev/ttyUSB0"}, Aktion::Fehler, "", "", "Unerwartetes Argument '/dev/ttyUSB0'."},
        {{"--com1"}, Aktion::Fehler, "", "", "Nach '--com1' fehlt das Gerät."},
        {{"--com2="}, Aktion::Fehler, "", "", "Nach '--com2' fehlt das Gerät."},
        {{"--version=2"}, Aktion::Fehler, "", "", "'--version' nimmt keinen Wert."},
    };
    for (const Fall& fall : faelle) {
        const Befehlszeile befehl = Lies(fall.argumente);
        const std::string wo = fall.argumente.join(' ').toStdString();
        EXPECT_EQ(befehl.Was, Aktion::Fehler) << wo;
        // The message must stand at the very start and the pointer to the help at the very end, so
        // extra text before or after fails.
        EXPECT_TRUE(befehl.Ausgabe.startsWith("linkwart3: " + fall.enthalten))
            << wo << ": " << befehl.Ausgabe.toStdString();
        EXPECT_TRUE(befehl.Ausgabe.endsWith("linkwart3 --help")) << wo;
        EXPECT_EQ(befehl.Com1, "") << wo;
    }
}

// Each option names the device of its own port, ahead of the environment
// (DecidePortDevice); a port without one keeps what the environment says.
TEST(Portquellen, EachOptionNamesItsOwnPortOnly) {
    // The array counts from 0 and ports from 1: quellen[0] belongs to port 1, quellen[1] to port
    // 2.
    const TPortQuellen quellen = Portquellen(LiesBefehlszeile({"linkwart3", "--com2", "sim:befehl"}));
    EXPECT_FALSE(quellen[0].commandLine);
    // Compared with a fresh look at the environment, not a fixed value, so the test holds whether
    // or not the machine sets a device for port 1.
    EXPECT_EQ(quellen[0].environment, EnvironmentSources(1).environment);
    EXPECT_EQ(quellen[1].commandLine, "sim:befehl");
    const PortDevice port2 = DecidePortDevice(2, quellen[1]);
    EXPECT_EQ(port2.device, "sim:befehl");
    EXPECT_EQ(port2.source, PortSource::CommandLine);
}

}  // namespace
}  // namespace linkwart
