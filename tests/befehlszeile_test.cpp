// linkwart3's command line as one table, read by the one parser of the Linux
// and the Windows program, and what ends the program before its window.
#include "Befehlszeile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Comm.h"
#include "LinkwartVersion.h"

namespace linkwart::test {
namespace {

using Aktion = linkwart::Befehlszeile::Aktion;

// As a user calls it on this platform.
#ifdef _WIN32
const std::string kProgramm = "linkwart3.exe";
#else
// Expected twice in every message about a mistake: in front of it and in the closing hint to
// --help.
const std::string kProgramm = "linkwart3";
#endif

// One row: the arguments, then what parsing them must give. The rows for a start leave `Enthalten`
// empty, which the substring search below finds in any output, so they pin only the action and the
// two devices.
struct Befehlsfall {
    std::vector<std::string> Argumente;
    Aktion Was;
    std::string Com1, Com2;
    std::string Enthalten;  // part of the help or version; for a mistake its whole first line
};

// Joins the arguments for the failure trace only. An empty argument shows up there as nothing but
// an extra space.
std::string AlsZeile(const std::vector<std::string>& argumente) {
    std::string zeile;
    for (const std::string& a : argumente) {
        zeile += a + " ";
    }
    return zeile;
}

TEST(LiesBefehlszeile, OneTableForEveryPlatform) {
    // A long by-id path with dashes inside must come back unchanged as the value.
    const std::string kLang = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART-if00-port0";
    // The rows fix how competing readings are settled. A value is split off at the first "=" only,
    // so "--com1=a=b" gives "a=b"; of a repeated option the last one counts, so "sim:z" replaces
    // "sim:a". A mistake wins over a help option before it, also within a group: "-hx" complains
    // about "-x". After "--" even "--com1" is a plain argument. A control byte in an unknown
    // option is written out as "\x1B", so that it does not reach the terminal raw.
    const std::vector<Befehlsfall> faelle{
        {{}, Aktion::Starten, "", "", ""},
        {{"--com1", "sim:a", "--com2", "/dev/ttyUSB0"}, Aktion::Starten, "sim:a", "/dev/ttyUSB0", ""},
        {{"--com2=sim:b"}, Aktion::Starten, "", "sim:b", ""},
        {{"--com1=a=b"}, Aktion::Starten, "a=b", "", ""},
        {{"--com1", "sim:a", "--com1", "sim:z"}, Aktion::Starten, "sim:z", "", ""},
        {{"--com1", kLang}, Aktion::Starten, kLang, "", ""},
        // The value after an option is its value, whatever it looks like.
        {{"--com1", "--help"}, Aktion::Starten, "--help", "", ""},

        {{"--help"}, Aktion::Hilfe, "", "", "--com1 <Gerät>"},
        {{"-h"}, Aktion::Hilfe, "", "", "Optionen:\n  --com1 <Gerät>  Gerät für Com1"},
        {{"--com1", "sim:a", "--help"}, Aktion::Hilfe, "", "", "LINKWART_COM<N>"},
        {{"-h"}, Aktion::Hilfe, "", "", "  4. die Umgebungsvariable LINKWART_DEFAULT_COM<N>\n  5. "},
        {{"-hv"}, Aktion::Hilfe, "", "", "-v, --version"},
        {{"--version"}, Aktion::Version, "", "", "linkwart3 " LINKWART_VERSION "\n"},
        {{"-v"}, Aktion::Version, "", "", "linkwart3 " LINKWART_VERSION "\n"},

        {{"--bogus"}, Aktion::Fehler, "", "", "Unbekannte Option '--bogus'."},
        {{"-x", "-y"}, Aktion::Fehler, "", "", "Unbekannte Option '-x'."},
        {{"--help", "--bogus"}, Aktion::Fehler, "", "", "Unbekannte Option '--bogus'."},
        {{"-hx"}, Aktion::Fehler, "", "", "Unbekannte Option '-x'."},
        {{"--%2x"}, Aktion::Fehler, "", "", "Unbekannte Option '--%2x'."},
        {{"--\x1b[2J"}, Aktion::Fehler, "", "", "Unbekannte Option '--\\x1B[2J'."},
        {{"/dev/ttyUSB0"},
         Aktion::Fehler,
         "",
         "",
         "Unerwartetes Argument '/dev/ttyUSB0'. Geräte werden mit --com1 oder --com2 genannt."},
        {{"--", "--com1"},
         Aktion::Fehler,
         "",
         "",
         "Unerwartetes Argument '--com1'. Geräte werden mit --com1 oder --com2 genannt."},
        {{"--com1"}, Aktion::Fehler, "", "", "Nach '--com1' fehlt ein Wert: --com1 <Gerät>."},
        {{"--com2="}, Aktion::Fehler, "", "", "Nach '--com2' fehlt ein Wert: --com2 <Gerät>."},
        {{"--com1", ""}, Aktion::Fehler, "", "", "Nach '--com1' fehlt ein Wert: --com1 <Gerät>."},
        {{"--version=2"}, Aktion::Fehler, "", "", "'--version' nimmt keinen Wert."},
    };
    for (const Befehlsfall& fall : faelle) {
        // Names the row in every failure below, as all rows share the same expectations.
        SCOPED_TRACE(AlsZeile(fall.Argumente));
        const linkwart::Befehlszeile befehl = LiesBefehlszeile(fall.Argumente);
        EXPECT_EQ(befehl.Was, fall.Was);
        EXPECT_EQ(befehl.Com1, fall.Com1);
        EXPECT_EQ(befehl.Com2, fall.Com2);
        // The whole output is compared here, not a part of it. For "-x" "-y" it must be the line
        // about "-x" followed by the hint, so a second complaint about "-y" would fail the row.
        if (fall.Was == Aktion::Fehler) {
            EXPECT_EQ(befehl.Ausgabe,
                      kProgramm + ": " + fall.Enthalten + "\nDie Optionen zeigt: " + kProgramm + " --help");
        } else if (fall.Was == Aktion::Version) {
            EXPECT_EQ(befehl.Ausgabe, fall.Enthalten);
        } else {
            // Help is matched by excerpt, so its other wording may change without touching the
            // table. The excerpts that span a line break also pin which line follows which.
            EXPECT_NE(befehl.Ausgabe.find(fall.Enthalten), std::string::npos) << befehl.Ausgabe;
        }
    }
}

// Help, version and mistakes end the program with the status a shell
// expects and are shown; a start fills the ports' sources, each option its
// own port only, ahead of the environment.
TEST(ErledigeBefehlszeile, EndsWithAStatusOrFillsThePortsSources) {
    // Records each shown text with its error flag, in call order, so the indexes below follow the
    // order of the calls.
    std::vector<std::pair<std::string, bool>> gezeigt;
    const auto zeige = [&](const std::string& text, bool fehler) { gezeigt.emplace_back(text, fehler); };
    TPortQuellen quellen;
    // A mistake gives status 2, help and version give 0.
    EXPECT_EQ(ErledigeBefehlszeile({"--bogus"}, quellen, zeige), 2);
    EXPECT_EQ(ErledigeBefehlszeile({"--help"}, quellen, zeige), 0);
    EXPECT_EQ(ErledigeBefehlszeile({"-v"}, quellen, zeige), 0);
    // ASSERT rather than EXPECT: with fewer entries the indexing below would run past the end of
    // the vector.
    ASSERT_EQ(gezeigt.size(), 3U);
    EXPECT_TRUE(gezeigt[0].second);
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // hint after it open.
    EXPECT_EQ(gezeigt[0].first.rfind(kProgramm + ": Unbekannte Option '--bogus'.", 0), 0U) << gezeigt[0].first;
    EXPECT_FALSE(gezeigt[1].second);
    EXPECT_NE(gezeigt[1].first.find("--com2 <Gerät>"), std::string::npos) << gezeigt[1].first;
    EXPECT_FALSE(gezeigt[2].second);

    // No status means that the program goes on to its window. The count of shown texts stays at 3,
    // so a start shows nothing.
    EXPECT_EQ(ErledigeBefehlszeile({"--com2", "sim:befehl"}, quellen, zeige), std::nullopt);
    EXPECT_EQ(gezeigt.size(), 3U);
    // Index 0 is port 1. Only --com2 was given, so this port has no command line value and keeps
    // what the environment says.
    EXPECT_FALSE(quellen[0].commandLine);
    // Compared with a fresh reading of the environment instead of a fixed text, so the test holds
    // whatever variables are set where it runs.
    EXPECT_EQ(quellen[0].environment, EnvironmentSources(1).environment);
    EXPECT_EQ(quellen[1].commandLine, "sim:befehl");
    // Takes the filled sources through the actual decision: the option must win for port 2 even
    // where the environment names a device for it too.
    const PortDevice port2 = DecidePortDevice(2, quellen[1]);
    EXPECT_EQ(port2.device, "sim:befehl");
    EXPECT_EQ(port2.source, PortSource::CommandLine);
}

}  // namespace
}  // namespace linkwart::test
