// The program itself, started as a user starts it from a terminal without a
// display: help, version and mistakes must end before any window or port.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <string>
#include <vector>

#include "LineName.h"

namespace linkwart {
namespace {

struct Lauf {
    int status = -1;
    QString ausgabe;
    QString fehler;
};

struct Programmaufruf {
    QStringList argumente;
    int status;
    QString ausgabe;  // part of standard output; empty: none at all
    QString fehler;   // part of standard error; empty: none at all
};

// No display, no platform override: a window or an application object for
// one would end the program with a failure instead of the expected status.
QProcessEnvironment OhneBildschirm(const test::UniqueLine& com1, const test::UniqueLine& com2) {
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        umgebung.remove(QString::fromLatin1(name));
    }
    umgebung.insert(QStringLiteral("LINKWART_COM1"), QString::fromStdString(com1.Device()));
    umgebung.insert(QStringLiteral("LINKWART_COM2"), QString::fromStdString(com2.Device()));
    return umgebung;
}

Lauf Starte(const QStringList& argumente, const test::UniqueLine& com1, const test::UniqueLine& com2) {
    QProcess programm;
    programm.setProcessEnvironment(OhneBildschirm(com1, com2));
    programm.start(QStringLiteral(LINKWART_PROGRAMM), argumente);
    if (!programm.waitForFinished(30000) || programm.exitStatus() != QProcess::NormalExit) {
        return {};
    }
    return {programm.exitCode(), QString::fromUtf8(programm.readAllStandardOutput()),
            QString::fromUtf8(programm.readAllStandardError())};
}

bool Geoeffnet(const test::UniqueLine& leitung) {
    return std::filesystem::exists("/dev/shm/linkwart-" + leitung.Name());
}

void PruefeStrom(const QString& strom, const QString& erwartet, const std::string& wo) {
    if (erwartet.isEmpty()) {
        EXPECT_TRUE(strom.isEmpty()) << wo << ": " << strom.toStdString();
    } else {
        EXPECT_TRUE(strom.contains(erwartet)) << wo << ": " << strom.toStdString();
    }
}

TEST(Aufruf, EndsBeforeAnyWindowOrPortWithTheRightStatus) {
    const test::UniqueLine befehlsleitung;
    const QString befehlsgeraet = QString::fromStdString(befehlsleitung.Device());
    const std::vector<Programmaufruf> faelle{
        {{"--help"}, 0, "Aufruf:", ""},
        {{"--com1", befehlsgeraet, "--help"}, 0, "--com2 <Gerät>", ""},
        {{"--version"}, 0, "linkwart3 " LINKWART_ERWARTETE_VERSION "\n", ""},
        {{"--bogus"}, 2, "", "linkwart3: Unbekannte Option '--bogus'."},
        {{"--com1", befehlsgeraet, "sim:zweite"}, 2, "", "Unerwartetes Argument 'sim:zweite'"},
        {{"--com2"}, 2, "", "Nach '--com2' fehlt ein Wert: --com2 <Gerät>."},
        // Qt alone would abort with an English message and status 134.
        {{}, 1, "", "linkwart3: Keine grafische Anzeige erreichbar (DISPLAY=). Das Fenster braucht"},
    };
    for (const Programmaufruf& fall : faelle) {
        const test::UniqueLine com1;
        const test::UniqueLine com2;
        const std::string wo = fall.argumente.join(' ').toStdString();
        const Lauf lauf = Starte(fall.argumente, com1, com2);
        EXPECT_EQ(lauf.status, fall.status) << wo << ": " << lauf.fehler.toStdString();
        PruefeStrom(lauf.ausgabe, fall.ausgabe, wo);
        PruefeStrom(lauf.fehler, fall.fehler, wo);
        EXPECT_FALSE(Geoeffnet(com1) || Geoeffnet(com2) || Geoeffnet(befehlsleitung)) << wo;
    }
    EXPECT_EQ(Starte({"--version"}, befehlsleitung, befehlsleitung).ausgabe,
              "linkwart3 " LINKWART_ERWARTETE_VERSION "\n");
}

// The window opens port 1 at its start: on the device from the command line,
// not on the one LINKWART_COM1 names.
TEST(Aufruf, TheWindowOpensTheDeviceNamedOnTheCommandLine) {
    const test::UniqueLine befehlsleitung;
    const test::UniqueLine com1;
    const test::UniqueLine com2;
    QProcessEnvironment umgebung = OhneBildschirm(com1, com2);
    umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess programm;
    programm.setProcessEnvironment(umgebung);
    programm.start(QStringLiteral(LINKWART_PROGRAMM),
                   {QStringLiteral("--com1"), QString::fromStdString(befehlsleitung.Device())});
    QElapsedTimer uhr;
    uhr.start();
    while (!Geoeffnet(befehlsleitung) && !Geoeffnet(com1) && programm.state() != QProcess::NotRunning &&
           uhr.elapsed() < 30000) {
        programm.waitForFinished(50);
    }
    EXPECT_TRUE(Geoeffnet(befehlsleitung));
    EXPECT_EQ(programm.state(), QProcess::Running) << programm.readAllStandardError().toStdString();
    programm.kill();
    programm.waitForFinished();
    EXPECT_FALSE(Geoeffnet(com1));
}

}  // namespace
}  // namespace linkwart
