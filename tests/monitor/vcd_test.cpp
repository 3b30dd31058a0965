/*
 * Checks the VCD writer and reader against each other and against foreign data. Beispiel builds a
 * recording with one gap, AlsVcd or SchreibeVcdDatei writes it, LiesVcd fills a fresh recording,
 * and Eintraege flattens both sides for comparison. Hand-written texts then cover dialects and
 * broken input, and the last tests pass files through sigrok-cli and GTKWave's converters. LiesVcd
 * and SchreibeVcdDatei report through a string, which is empty on success.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Bezugswelle.h"
#include "LinkwartVersion.h"
#include "uVcd.h"

namespace linkwart::test {
namespace {

constexpr std::int64_t kBitNs = 1'000'000;  // rate 1000

// Every entry, gaps left out.
Welle Eintraege(const TAufzeichnung& a) {
    Welle w;
    // Joining the pieces hides where one stops and the next begins, so tests that care about gaps
    // compare Luecken() as well.
    for (const TStueck& s : a.Seit(0).Stuecke) {
        w.insert(w.end(), s.Wechsel.begin(), s.Wechsel.end());
    }
    return w;
}

// A recording of a few frames at odd nanosecond times, with a gap in it.
void Beispiel(TAufzeichnung& a, std::int64_t Versatz) {
    Welle welle = Sende(Textzeichen("Hi!", kBitNs), kBitNs);
    for (std::size_t i = 0; i < welle.size(); ++i) {
        // The shift grows by 37 ns per entry: entry 3 moves by 111 ns, entry 30 by 1110 ns. Order
        // is kept, and most times are no longer whole microseconds, which the test of the coarser
        // unit needs.
        welle[i].ZeitNs += Versatz + static_cast<std::int64_t>(i * 37);
    }
    // Both halves must be non-empty because back() is called on each, so the wave needs more than
    // 12 entries.
    const Welle vorher(welle.begin(), welle.begin() + 12), nachher(welle.begin() + 12, welle.end());
    a.Lege(vorher, {0, vorher.back().ZeitNs + 1234, 0});
    // The tests expect exactly one gap from these two calls. The end lies 100 bit times after the
    // last change, so a reader that took the last change for the end would be noticed.
    a.Lege(nachher, {5, nachher.back().ZeitNs + 100 * kBitNs, 0});
}

std::string AlsVcd(const TAufzeichnung& a, TZeiteinheit Einheit = TZeiteinheit::Nanosekunde) {
    std::ostringstream text;
    SchreibeVcd(text, a, Einheit, "sim:test");
    return text.str();
}

TEST(Vcd, WrittenAndReadBackGivesTheSameChangesAndGaps) {
    const std::int64_t versatz = 987'654'321'000;  // a monotonic clock's epoch: the file counts from the first entry
    TAufzeichnung original;
    Beispiel(original, versatz);
    std::istringstream datei(AlsVcd(original));
    TAufzeichnung gelesen;
    ASSERT_EQ(LiesVcd(datei, gelesen), "");
    Welle erwartet = Eintraege(original);
    for (TPegelwechsel& w : erwartet) {
        // Entry 0 is shifted by 0 * 37 = 0, so with a wave starting at 0 the first entry lies
        // exactly at versatz, and that is all the file takes off.
        w.ZeitNs -= versatz;
    }
    EXPECT_EQ(Eintraege(gelesen), erwartet);
    // Must stop the test on failure, since element 0 is read below.
    ASSERT_EQ(gelesen.Luecken().size(), 1u);
    // An index counts entries, not time, so unlike VonNs it is compared without taking off
    // versatz.
    EXPECT_EQ(gelesen.Luecken()[0].AbIndex, original.Luecken()[0].AbIndex);
    EXPECT_EQ(gelesen.Luecken()[0].VonNs, original.Luecken()[0].VonNs - versatz);
    EXPECT_EQ(gelesen.BekanntBisNs(), original.BekanntBisNs() - versatz);
}

TEST(Vcd, InMicrosecondsTimesAreCutToWholeMicroseconds) {
    TAufzeichnung original;
    Beispiel(original, 0);
    std::istringstream datei(AlsVcd(original, TZeiteinheit::Mikrosekunde));
    EXPECT_NE(datei.str().find("$timescale 1 us $end"), std::string::npos);
    EXPECT_NE(datei.str().find("$version Linkwart 3 Leitungsmonitor " LINKWART_VERSION " $end"), std::string::npos);
    TAufzeichnung gelesen;
    ASSERT_EQ(LiesVcd(datei, gelesen), "");
    Welle erwartet = Eintraege(original);
    for (TPegelwechsel& w : erwartet) {
        // Integer division cuts and does not round: 1'000'037 becomes 1'000'000, and 1'999'999
        // would become 1'000'000 + 999'000.
        w.ZeitNs = w.ZeitNs / 1000 * 1000;
    }
    EXPECT_EQ(Eintraege(gelesen), erwartet);
}

struct Fremd {
    const char* Name;
    std::string Text;
    Welle Erwartet;
    // A case that leaves this out states that its text must give no gap.
    std::size_t Luecken = 0;
};

// One step is 10 us, so #3 means 30'000 ns. The header is left open: each case adds its own $var
// and $enddefinitions.
const std::string kKopf = "$timescale 10 us $end $scope module top $end\n";

TEST(Vcd, ReadsWhatOtherToolsWrite) {
    // Expected times are in nanoseconds. In the vector case a step is 100 ps, so #10 is 1 ns and
    // #20 is 2 ns. The z at #30 opens the gap, and the 1 at #50 is listed again at 5 ns although
    // the level before the gap was 1 too. The x at the very start counts as no gap, and neither
    // does $dumpoff in the last case. A closing time mark without a value, such as #12, adds no
    // entry.
    const std::vector<Fremd> faelle = {
        {"time and value on one line, as sigrok writes",
         "$timescale 1 us $end\n$var wire 1 ! D0 $end\n$enddefinitions $end\n#0 0!\n#5 1!\n#9 0!\n#12\n",
         {{0, false}, {5000, true}, {9000, false}}},
        {"other time scale, comments, dumpvars",
         kKopf + "$var wire 1 # leitung $end\n$upscope $end\n$enddefinitions $end\n$comment made by hand $end\n"
                 "#0\n$dumpvars\n1#\n$end\n#3\n0#\n",
         {{0, true}, {30'000, false}}},
        {"the wire named leitung among others",
         kKopf + "$var wire 8 a bus [7:0] $end\n$var wire 1 b clk $end\n"
                 "$var wire 1 c LEITUNG $end\n$enddefinitions $end\n"
                 "#0\nb00000001 a\n1b\n0c\n#1\n0b\n1c\n#2\n1b\n",
         {{0, false}, {10'000, true}}},
        {"vector form and unknown values as a gap",
         "$timescale 100 ps $end $var reg 1 % x $end $enddefinitions $end\n"
         "#0 bx %\n#10 b0 %\n#20 b1 %\n#30 z%\n#50 1%\n#60 0%\n",
         {{1, false}, {2, true}, {5, true}, {6, false}},
         1},
        {"milliseconds, dumpoff, real values ignored",
         "$timescale 1ms $end $var wire 1 ! l $end $var real 64 r q $end $enddefinitions $end\n"
         "#0 0! r1.5 r\n#2 $dumpoff $end\n#4 $dumpon 1! $end\n",
         {{0, false}, {4'000'000, true}}},
    };
    for (const Fremd& f : faelle) {
        std::istringstream datei(f.Text);
        TAufzeichnung gelesen;
        EXPECT_EQ(LiesVcd(datei, gelesen), "") << f.Name;
        EXPECT_EQ(Eintraege(gelesen), f.Erwartet) << f.Name;
        EXPECT_EQ(gelesen.Luecken().size(), f.Luecken) << f.Name;
    }
}

TEST(Vcd, SaysWhatIsWrongWithAFile) {
    // Each text is paired with a part of the message it must cause. The last one overflows:
    // 999999999999999999 s times 10^9 is far beyond a 64-bit count of nanoseconds.
    const std::vector<std::pair<std::string, std::string>> faelle = {
        {"zeit,pegel\n0,1\n", "kein Value Change Dump"},
        {"$var wire 4 ! bus $end $enddefinitions $end #0 b0000 !", "kein 1-Bit-Signal"},
        {"$timescale 3 ns $end $var wire 1 ! l $end $enddefinitions $end", "Zeitskala"},
        {"$var wire 1 ! l $end $enddefinitions $end #5 1! #4 0!", "rückwärts"},
        {"$var wire 1 ! l $end $enddefinitions $end #x", "Zeitmarke"},
        {"$var wire 1 ! l $end $enddefinitions $end #0 ?!", "Unbekannter Eintrag"},
        {"$var wire 1 ! l $end", "endet vor $enddefinitions"},
        {"$timescale 1 s $end $var wire 1 ! l $end $enddefinitions $end #999999999999999999", "zu groß"},
    };
    for (const auto& [text, fehler] : faelle) {
        std::istringstream datei(text);
        TAufzeichnung gelesen;
        // An accepted file returns an empty string, in which no fragment is found, so wrongly
        // accepting a text fails here too.
        EXPECT_NE(LiesVcd(datei, gelesen).find(fehler), std::string::npos) << text;
    }
}

// The file a test writes for an outside tool, removed afterwards.
class Tempdatei {
public:
    // Only makes up a name and creates nothing. The process id keeps test programs running side by
    // side apart, the counter keeps objects within one process apart.
    explicit Tempdatei(const std::string& Endung)
        : FPfad(::testing::TempDir() + "lwmon-" + std::to_string(getpid()) + "-" + std::to_string(FNaechste++) +
                Endung) {}
    ~Tempdatei() { std::remove(FPfad.c_str()); }
    const std::string& Pfad() const { return FPfad; }

private:
    static inline int FNaechste = 0;
    std::string FPfad;
};

// Runs a shell command and returns its standard output.
std::string Ausgabe(const std::string& Befehl) {
    std::string text;
    // If the shell cannot be started the result is empty. The command's exit status is not passed
    // on, so callers judge by the text.
    if (FILE* rohr = popen(Befehl.c_str(), "r")) {
        char puffer[4096];
        for (std::size_t n; (n = fread(puffer, 1, sizeof puffer, rohr)) > 0;) {
            text.append(puffer, n);
        }
        pclose(rohr);
    }
    return text;
}

// A tool the project installs; CI sets LINKWART_REQUIRE_TOOLS=1 so that its
// absence fails there instead of passing unseen.
bool Werkzeug(const std::string& Name) {
    if (std::system(("command -v " + Name + " >/dev/null 2>&1").c_str()) == 0) {
        return true;
    }
    const char* pflicht = std::getenv("LINKWART_REQUIRE_TOOLS");
    // Records a failure without leaving the function, so the caller still gets false and skips the
    // rest. The pointer is tested first because getenv gives null for an unset variable.
    EXPECT_FALSE(pflicht && std::string(pflicht) == "1") << Name << " fehlt: scripts/install-deps.sh installiert es";
    return false;
}

// Another program's VCD, read by our reader from its first header line on.
Welle FremdGelesen(const std::string& Text) {
    const std::size_t kopf = Text.find('$');
    // substr would throw for npos, hence the separate branch for text without any '$'.
    std::istringstream datei(kopf == std::string::npos ? "" : Text.substr(kopf));
    TAufzeichnung gelesen;
    // An ASSERT cannot be used here, as it returns without a value and this function returns a
    // Welle.
    EXPECT_EQ(LiesVcd(datei, gelesen), "");
    return Eintraege(gelesen);
}

TEST(Vcd, SigrokReadsTheSameChanges) {
    if (!Werkzeug("sigrok-cli")) {
        GTEST_SKIP() << "sigrok-cli is not installed (scripts/install-deps.sh installs it)";
    }
    TAufzeichnung original;
    // Not Beispiel: its odd nanoseconds would be lost in microseconds, and the result is compared
    // with the wave uncut.
    const Welle welle = Sende(Textzeichen("Ok", kBitNs), kBitNs);
    original.Lege(welle, {0, welle.back().ZeitNs + 30 * kBitNs, 0});
    Tempdatei datei(".vcd");
    ASSERT_EQ(SchreibeVcdDatei(datei.Pfad(), original, TZeiteinheit::Mikrosekunde), "");
    const std::string text = Ausgabe("sigrok-cli -I vcd -i '" + datei.Pfad() + "' -O vcd 2>/dev/null");
    EXPECT_EQ(FremdGelesen(text), welle);
}

// GTKWave's converters take the file in and write it out again, gaps included.
TEST(Vcd, GtkwavesConvertersReadTheSameChangesAndGaps) {
    // Both directions are needed, since the FST file is only an intermediate step and the
    // comparison is made on VCD text.
    if (!Werkzeug("vcd2fst") || !Werkzeug("fst2vcd")) {
        GTEST_SKIP() << "gtkwave is not installed (scripts/install-deps.sh installs it)";
    }
    TAufzeichnung original;
    Beispiel(original, 0);
    Tempdatei vcd(".vcd"), fst(".fst");
    ASSERT_EQ(SchreibeVcdDatei(vcd.Pfad(), original), "");
    ASSERT_EQ(std::system(("vcd2fst '" + vcd.Pfad() + "' '" + fst.Pfad() + "' >/dev/null 2>&1").c_str()), 0);
    // Read directly and not through FremdGelesen, which returns only the changes and would drop
    // the gap checked below.
    std::istringstream zurueck(Ausgabe("fst2vcd '" + fst.Pfad() + "' 2>/dev/null"));
    TAufzeichnung gelesen;
    ASSERT_EQ(LiesVcd(zurueck, gelesen), "");
    EXPECT_EQ(Eintraege(gelesen), Eintraege(original));
    EXPECT_EQ(gelesen.Luecken().size(), 1u);
}

}  // namespace
}  // namespace linkwart::test
