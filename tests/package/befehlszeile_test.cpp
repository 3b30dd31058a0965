#include "Befehlszeile.h"
#include "Comm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace linkwart {
namespace {

using Aktion = Befehlszeile::Aktion;

struct Fall {
    QStringList argumente;  // after the program's name
    Aktion was;
    std::string com1;
    std::string com2;
    QString enthalten;  // part of the help, version or message
};

Befehlszeile Lies(const QStringList& argumente) {
    return LiesBefehlszeile(QStringList{QStringLiteral("linkwart3")} + argumente);
}

TEST(LiesBefehlszeile, TakesTheDevicesAndAsksForNothingElse) {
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
        for (const char* englisch : {"Usage", "Options:", "Displays", "[options]"}) {
            EXPECT_FALSE(befehl.Ausgabe.contains(QString::fromUtf8(englisch))) << wo << ": " << englisch;
        }
    }
    EXPECT_EQ(Lies({"--version"}).Ausgabe, "linkwart3 " LINKWART_ERWARTETE_VERSION "\n");
}

TEST(LiesBefehlszeile, MistakesAreNamedInGermanWithAPointerToTheHelp) {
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
        EXPECT_TRUE(befehl.Ausgabe.startsWith("linkwart3: " + fall.enthalten))
            << wo << ": " << befehl.Ausgabe.toStdString();
        EXPECT_TRUE(befehl.Ausgabe.endsWith("linkwart3 --help")) << wo;
        EXPECT_EQ(befehl.Com1, "") << wo;
    }
}

// The command line beats LINKWART_COM<N>, which beats the serial device.
TEST(SetCommandLineDevice, BeatsTheEnvironmentForItsOwnPortOnly) {
    struct Stufe {
        const char* befehlszeile;
        const char* umgebung;  // nullptr: unset
        const char* com1;
    };
    const Stufe stufen[] = {
        {"sim:befehl", "sim:umgebung", "sim:befehl"},
        {"/dev/ttyUSB3", nullptr, "/dev/ttyUSB3"},
        {"", "sim:umgebung", "sim:umgebung"},
        {"", nullptr, "/dev/ttyS0"},
    };
    unsetenv("LINKWART_COM2");
    for (const Stufe& stufe : stufen) {
        if (stufe.umgebung != nullptr) {
            setenv("LINKWART_COM1", stufe.umgebung, 1);
        } else {
            unsetenv("LINKWART_COM1");
        }
        SetCommandLineDevice(1, stufe.befehlszeile);
        EXPECT_EQ(DeviceForPort("COM1"), stufe.com1) << stufe.befehlszeile;
        EXPECT_EQ(DeviceForPort("COM2"), "/dev/ttyS1") << stufe.befehlszeile;
    }
    unsetenv("LINKWART_COM1");
}

}  // namespace
}  // namespace linkwart
