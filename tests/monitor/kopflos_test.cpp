/*
 * Checks the monitor's parts that need no window, at two levels: the CSV writer, the reading of
 * the command line and the opening of files are called directly, while the tests named Programm
 * run the built program through a shell and judge its exit status, output and error text. Starte
 * does that running and hands back a Lauf. The program's path comes from the macro
 * LINKWART_MONITOR, a string literal set from outside. Tests that write files put the process
 * number into the names, so that runs side by side do not meet, and remove them at the end.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Bezugswelle.h"
#include "uAufruf.h"
#include "uCsv.h"
#include "uRahmen.h"
#include "uUtil.h"
#include "uVcd.h"

namespace linkwart::test {
namespace {

// Sets only what the CSV shows; everything else in the frame keeps its default. The four values in
// `Felder` are destination, source, character and checksum, in that order.
TDekodierterRahmen Rahmen(std::int64_t StartNs, TRahmen Felder, bool Intakt) {
    TDekodierterRahmen r;
    r.StartNs = StartNs;
    r.Felder = Felder;
    r.Intakt = Intakt;
    return r;
}

TEST(Csv, HeaderAndOneLinePerFrame) {
    // The moment that counts as zero. Times are written relative to it, so the first frame reads
    // 0.000 although it starts at 5 s.
    const std::int64_t null = 5'000'000'000;
    const std::vector<TDekodierterRahmen> rahmen = {
        Rahmen(null, {15, 3, 'W', 7}, true),
        Rahmen(null + 240'001'999, {3, 3, 87, 15}, true),
        Rahmen(null + 12'345'678'901, {0, 15, 255, 0}, false),
        Rahmen(null + 7'000, {1, 2, 0, 9}, false),
    };
    std::ostringstream csv;
    // Times are cut to microseconds, not rounded: 240'001'999 ns becomes 240.001. Lines keep the
    // order of the vector, so the last frame stays last although it starts early. The character is
    // written as its number, 87 for 'W', so a comma or line break among the characters cannot
    // upset the columns.
    SchreibeCsv(csv, rahmen, null);
    EXPECT_EQ(csv.str(),
              "zeit_ms,ziel,quelle,zeichen,pruefsumme,intakt\n"
              "0.000,15,3,87,7,1\n"
              "240.001,3,3,87,15,1\n"
              "12345.678,0,15,255,0,0\n"
              "0.007,1,2,0,9,0\n");
}

struct Aufrufsfall {
    std::vector<const char*> Argumente;
    // Compared only where no error is expected; in the failing cases the value merely fills the
    // place.
    TAufruf::TModus Modus;
    std::string Fehler;  // a part of the message; "" for none
};

TEST(Aufruf, ReadsTheModesAndRefusesWhatDoesNotFit) {
    using M = TAufruf::TModus;
    const std::vector<Aufrufsfall> faelle = {
        {{}, M::Fenster, ""},
        {{"sim:klasse"}, M::Fenster, ""},
        {{"--baud", "1000", "/dev/ttyUSB0"}, M::Fenster, ""},
        {{"--record", "a.vcd", "--seconds", "2.5", "sim:x"}, M::Aufnahme, ""},
        {{"--decode", "a.vcd", "--baud", "250"}, M::Dekodieren, ""},
        {{"--help"}, M::Hilfe, ""},
        {{"-v"}, M::Version, ""},
        {{"--frequenz", "3"}, M::Fenster, "Unbekannte Option '--frequenz'."},
        {{"--baud"}, M::Fenster, "Nach '--baud' fehlt ein Wert: --baud R."},
        {{"--baud", "x1"}, M::Fenster, "'x1' ist kein gültiger Integerwert."},
        {{"--baud", "2000"}, M::Fenster, "Die Baudrate 2000 ist nicht verwendbar."},
        {{"--record", "a.vcd", "sim:x"}, M::Aufnahme, ""},  // until Ctrl+C
        {{"--record", "a.vcd", "--seconds", "0", "sim:x"}, M::Fenster, "keine gültige Anzahl Sekunden"},
        {{"--record", "a.vcd", "--seconds", "3"}, M::Fenster, "braucht eine Leitung"},
        {{"--seconds", "3", "sim:x"}, M::Fenster, "--seconds gilt nur mit --record"},
        {{"--decode", "a.vcd", "--record", "b.vcd"}, M::Fenster, "schließen einander aus"},
        {{"--decode", "a.vcd", "sim:x"}, M::Fenster, "keine Leitung"},
        {{"sim:a", "sim:b"}, M::Fenster, "Zu viele Angaben"},
    };
    for (const Aufrufsfall& f : faelle) {
        // The first entry stands for the program's name, as in argv, and is not read as an
        // argument.
        QStringList argumente{"linkwart-monitor"};
        for (const char* a : f.Argumente) {
            argumente << a;
        }
        const TAufruf aufruf = LiesAufruf(argumente);
        // Searching for "" succeeds in any text, so this line alone would let an unexpected error
        // through. The next one closes that hole: an error must be there exactly when one is
        // expected.
        EXPECT_NE(aufruf.Fehler.find(f.Fehler), std::string::npos) << argumente.join(' ').toStdString();
        EXPECT_EQ(aufruf.Fehler.empty(), f.Fehler.empty()) << argumente.join(' ').toStdString();
        if (f.Fehler.empty()) {
            EXPECT_EQ(aufruf.Modus, f.Modus) << argumente.join(' ').toStdString();
        }
    }
    const TAufruf aufnahme = LiesAufruf({"m", "--record", "a.vcd", "--seconds", "2.5", "--baud", "500", "sim:x"});
    EXPECT_EQ(aufnahme.Datei, "a.vcd");
    EXPECT_EQ(aufnahme.Sekunden, 2.5);
    EXPECT_EQ(aufnahme.Baud, 500);
    EXPECT_EQ(aufnahme.Leitung, "sim:x");
    EXPECT_TRUE(aufnahme.BaudGegeben);
    // Without --seconds the value is 0, which means until stopped. That is why a typed "--seconds
    // 0" is refused above instead of being taken as endless.
    EXPECT_EQ(LiesAufruf({"m", "--record", "a.vcd", "sim:x"}).Sekunden, 0);
    // Tells a rate that was typed from one that was merely left at its default; decoding needs the
    // difference to know whether the file may name the rate.
    EXPECT_FALSE(LiesAufruf({"m", "--decode", "a.vcd"}).BaudGegeben);
}

// The program run as a user runs it: exit status, standard output and errors.
struct Lauf {
    // Stays -1 when the program could not be started or did not end by itself.
    int Status = -1;
    std::string Aus, Fehler;
};

// `Vorsatz` goes before the program's name, for example "env -u DISPLAY ".
Lauf Starte(const std::string& Argumente, const std::string& Vorsatz = "") {
    // popen hands back one stream only, so the errors take the way through a file and remain apart
    // from the output.
    const std::string fehlerdatei = ::testing::TempDir() + "lwmon-err-" + std::to_string(getpid());
    Lauf lauf;
    // The line is read by the shell: paths in `Argumente` need their own quotes, and several
    // options in one string are split at the blanks.
    FILE* rohr = popen((Vorsatz + LINKWART_MONITOR + " " + Argumente + " 2>" + fehlerdatei).c_str(), "r");
    char puffer[4096];
    // Reads to the end before pclose, so the program is never cut off while writing. Appending by
    // count keeps zero bytes, and without a stream the loop does not start.
    for (std::size_t n; rohr && (n = fread(puffer, 1, sizeof puffer, rohr)) > 0;) {
        lauf.Aus.append(puffer, n);
    }
    const int status = rohr ? pclose(rohr) : -1;
    // pclose returns the status packed as waitpid does: exit 2 arrives as 512 on Linux and is
    // unpacked to 2. A failed pclose gives -1, which does not count as a normal exit and so
    // remains -1.
    lauf.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream fehler(fehlerdatei);
    lauf.Fehler.assign(std::istreambuf_iterator<char>(fehler), {});
    std::remove(fehlerdatei.c_str());
    return lauf;
}

TEST(Programm, HelpVersionAndBadOptions) {
    const Lauf hilfe = Starte("--help");
    EXPECT_EQ(hilfe.Status, 0);
    EXPECT_NE(hilfe.Aus.find("Aufruf: linkwart-monitor"), std::string::npos);
    EXPECT_NE(hilfe.Aus.find("--decode DATEI.vcd"), std::string::npos);
    const Lauf version = Starte("--version");
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Aus, "linkwart-monitor 3.0.0\n");
    // A call that is wrong in itself ends with 2, apart from the 1 used when a proper call fails
    // later. Nothing may reach standard output, where a script would expect CSV.
    for (const char* falsch : {"--gibtsnicht", "--baud 0 --decode x.vcd", "--seconds 3 sim:x"}) {
        const Lauf lauf = Starte(falsch);
        EXPECT_EQ(lauf.Status, 2) << falsch;
        EXPECT_TRUE(lauf.Aus.empty()) << falsch;
        // The line break in front makes sure that the hint stands on a line of its own, below the
        // actual message.
        EXPECT_NE(lauf.Fehler.find("\nDie Optionen zeigt: linkwart-monitor --help\n"), std::string::npos) << falsch;
    }
}

// The frames of `zeichen` in --decode's output: time, addresses, the damaged
// third frame, the text.
void PruefeDekodiert(const Lauf& lauf, const std::vector<Gesendet>& zeichen, const std::string& text) {
    EXPECT_EQ(lauf.Status, 0) << lauf.Fehler;
    std::istringstream zeilen(lauf.Aus);
    std::string zeile;
    std::getline(zeilen, zeile);
    EXPECT_EQ(zeile, "zeit_ms,ziel,quelle,zeichen,pruefsumme,intakt");
    std::string gelesen;
    for (std::size_t i = 0; std::getline(zeilen, zeile); ++i) {
        // Guards the access to `zeichen[i]` below when the program prints too many lines. ASSERT
        // leaves only this function, and the caller goes on to remove its file.
        ASSERT_LT(i, zeichen.size());
        std::istringstream felder(zeile);
        std::vector<std::string> f;
        for (std::string feld; std::getline(felder, feld, ',');) {
            f.push_back(feld);
        }
        ASSERT_EQ(f.size(), 6u) << zeile;
        // Right only for starts on a whole millisecond, which the bit times used here give:
        // 40'000'000 ns must read 40.000.
        EXPECT_EQ(f[0], std::to_string(zeichen[i].StartNs / 1'000'000) + ".000");
        EXPECT_EQ(f[1] + "," + f[2], "15,3");
        EXPECT_EQ(f[5], i == 2 ? "0" : "1") << zeile;
        gelesen += static_cast<char>(std::stoi(f[3]));
    }
    // Also notices missing lines, since too few frames give a shorter text.
    EXPECT_EQ(gelesen, text);
}

TEST(Programm, DecodesARecordingOfKnownFramesToCsv) {
    const std::int64_t T = 4'000'000;  // rate 250
    // Compared byte by byte in the end: in UTF-8 both ü and ß take two frames each, and the line
    // break at the end must survive as two more numbers.
    const std::string text = "Grüße\r\n";
    std::vector<Gesendet> zeichen = Textzeichen(text, T);
    // One more than the right checksum, kept to four bits: 7 becomes 8 and 15 becomes 0, so it is
    // wrong whatever the character. The character itself is sent unharmed and is still read back.
    zeichen[2].Pruefsumme = (BerechneCRC(Pruefwort(15, 3, zeichen[2].Zeichen)) + 1) & 15;  // one damaged frame
    const Welle welle = Sende(zeichen, T);
    TAufzeichnung aufzeichnung;
    aufzeichnung.Lege(welle, {0, welle.back().ZeitNs + 50 * T, 0});
    const std::string datei = ::testing::TempDir() + "lwmon-csv-" + std::to_string(getpid()) + ".vcd";
    // The rate from the command line, or the one the recording notes.
    for (const bool imKopf : {false, true}) {
        SCOPED_TRACE(imKopf ? "rate in the file" : "rate given");
        ASSERT_EQ(SchreibeVcdDatei(datei, aufzeichnung, TZeiteinheit::Nanosekunde, "", imKopf ? 250 : 0), "");
        // The quote closes the path in both cases, and --baud is added only when the file has no
        // rate of its own. Both ways have to give the same frames.
        PruefeDekodiert(Starte("--decode '" + datei + (imKopf ? "'" : "' --baud 250")), zeichen, text);
    }
    std::remove(datei.c_str());
}

// The rate: --baud, else the file's $comment Baud where it is usable, else
// the one whose bit time the edges show; said on standard error every time,
// and a file where none fits is refused.
TEST(Programm, TheRateComesFromTheCallTheFileOrItsEdgesAndIsSaid) {
    const std::int64_t T = 1'000'000;  // rate 1000
    std::vector<Gesendet> zeichen = Textzeichen("Rate 1000, ohne ein Wort im Kopf.", T);
    const Welle welle = Sende(zeichen, T);
    TAufzeichnung text, flach;
    text.Lege(welle, {0, welle.back().ZeitNs + 30 * T, 0});
    // A single pulse of 4 ms in 100 ms of recording: too little to show a bit time, so estimating
    // has to fail here.
    flach.Lege({{0, false}, {5 * T, true}, {9 * T, false}}, {0, 100 * T, 0});
    const std::string datei = ::testing::TempDir() + "lwmon-rate-" + std::to_string(getpid()) + ".vcd";
    const struct {
        // A reference, so both recordings must live as long as the table.
        const TAufzeichnung& Aufnahme;
        std::int32_t ImKopf;  // 0: none
        const char* Kommentar;  // instead of it, where given
        const char* Aufruf;
        int Status;
        const char* Meldung;
    } faelle[] = {
        {text, 0, nullptr, "", 0, "Die Aufnahme nennt keine Rate; Rate 1000 aus den Flanken geschätzt."},
        {text, 1000, nullptr, "", 0, "Rate 1000 (aus „$comment Baud“ der Aufnahme)."},
        {text, 1000, nullptr, " --baud 1000", 0, "Rate 1000 (--baud)."},
        {text, 0, "abc", "", 0, "„$comment Baud abc“ ist keine verwendbare Rate; Rate 1000 aus den Flanken"},
        {text, 0, "0", "", 0, "„$comment Baud 0“ ist keine verwendbare Rate; Rate 1000 aus den Flanken"},
        {text, 0, "5000", "", 0, "„$comment Baud 5000“ ist keine verwendbare Rate; Rate 1000 aus den Flanken"},
        {flach, 0, nullptr, "", 1, "aus den Flanken passt keine Rate. Bitte mit --baud angeben."},
    };
    for (const auto& f : faelle) {
        ASSERT_EQ(SchreibeVcdDatei(datei, f.Aufnahme, TZeiteinheit::Nanosekunde, "", f.ImKopf), "");
        // The writer takes the rate as a number and cannot produce "abc", so the comment is put in
        // front of the finished file by hand. The content has to be read completely first, because
        // opening for writing empties the file. The unnamed stream closes at the end of its
        // statement, before the program reads.
        if (f.Kommentar != nullptr) {
            std::ifstream alt(datei);
            const std::string inhalt{std::istreambuf_iterator<char>(alt), {}};
            std::ofstream(datei) << "$comment Baud " << f.Kommentar << " $end\n" << inhalt;
        }
        const Lauf lauf = Starte("--decode '" + datei + "'" + f.Aufruf);
        EXPECT_EQ(lauf.Status, f.Status) << f.Meldung << lauf.Fehler;
        EXPECT_NE(lauf.Fehler.find(f.Meldung), std::string::npos) << lauf.Fehler;
        if (f.Status == 0) {
            // One line per frame and the header. The estimated rate thus has to find every frame,
            // not just be named in the message.
            EXPECT_EQ(std::count(lauf.Aus.begin(), lauf.Aus.end(), '\n'), static_cast<long>(zeichen.size() + 1));
        }
    }
    std::remove(datei.c_str());
}

// Recording without --seconds runs until SIGTERM and still saves, with the
// rate; a line that stays flat at the start earns a warning.
TEST(Programm, RecordsUntilStoppedAndWarnsOfAFlatLine) {
    const std::string datei = ::testing::TempDir() + "lwmon-bis-" + std::to_string(getpid()) + ".vcd";
    const std::string linie = "sim:lwmon-still-" + std::to_string(getpid());
    // timeout would answer 124 after stopping the program; --preserve-status passes on the
    // program's own status, which must be 0. The 4.5 s leave time for the warning, which comes
    // after 3 s without movement.
    const Lauf lauf = Starte("--record '" + datei + "' --baud 250 " + linie, "timeout --preserve-status -s TERM 4.5 ");
    EXPECT_EQ(lauf.Status, 0) << lauf.Fehler;
    EXPECT_NE(lauf.Fehler.find("Aufnahme läuft bis Strg+C."), std::string::npos) << lauf.Fehler;
    EXPECT_NE(lauf.Fehler.find("Warnung: Auf " + linie + " hat sich seit 3 s nichts bewegt."), std::string::npos)
        << lauf.Fehler;
    std::ifstream gespeichert(datei);
    const std::string inhalt{std::istreambuf_iterator<char>(gespeichert), {}};
    // The rate has to be in the file even though the recording was ended by a signal.
    EXPECT_NE(inhalt.find("$comment Baud 250 $end"), std::string::npos) << inhalt;
    std::remove(datei.c_str());
    // The simulated line leaves a file in shared memory under its name without the "sim:", which
    // substr(4) takes off.
    std::remove(("/dev/shm/linkwart-" + linie.substr(4)).c_str());
}

// Qt alone would abort with an English message and status 134.
TEST(Programm, TheWindowWithoutADisplaySaysSoInGerman) {
    const std::string linie = "sim:ohne-anzeige-" + std::to_string(getpid());
    // Removes the three variables through which Qt could find a display or be told to do without
    // one, whatever the surroundings of the test run have set.
    const Lauf lauf = Starte(linie, "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ");
    EXPECT_EQ(lauf.Status, 1);
    EXPECT_NE(lauf.Fehler.find("linkwart-monitor: Keine grafische Anzeige erreichbar"), std::string::npos)
        << lauf.Fehler;
    EXPECT_EQ(lauf.Fehler.find("Qt platform plugin"), std::string::npos) << lauf.Fehler;
}

// A FIFO that nobody reads would hold open() up for good, past --seconds
// and signals: the monitor says so at once instead.
TEST(Programm, ARecordingIntoAFifoNobodyReadsEndsAtOnce) {
    const std::string fifo = ::testing::TempDir() + "lwmon-fifo-" + std::to_string(getpid());
    const std::string linie = "sim:lwmon-fifo-" + std::to_string(getpid());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // If the program did hang, KILL would end it after 20 s and the status would not be 1, so the
    // test fails instead of standing still.
    const Lauf lauf = Starte("--record '" + fifo + "' --seconds 1 " + linie, "timeout -s KILL 20 ");
    EXPECT_EQ(lauf.Status, 1);
    EXPECT_NE(lauf.Fehler.find("eine FIFO, aus der niemand liest"), std::string::npos) << lauf.Fehler;
    std::remove(fifo.c_str());
    std::remove(("/dev/shm/linkwart-" + linie.substr(4)).c_str());
}

// What the monitor's saving (the window's VCD, CSV and PNG too) finds where it
// writes: a FIFO is written to only while someone reads it.
TEST(Speichern, OpensWithoutWaitingForAFifosReader) {
    const std::string ort = ::testing::TempDir() + "lwmon-ziel-" + std::to_string(getpid());
    const std::string fifo = ort + ".fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir((ort + ".dir").c_str(), 0700), 0);
    const struct {
        const char* Was;
        std::string Pfad;
        bool Leser;
        const char* Meldung;  // a part of it; nullptr: opens
    } faelle[] = {
        {"eine neue Datei", ort + ".vcd", false, nullptr},
        {"eine FIFO ohne Leser", fifo, false, "eine FIFO, aus der niemand liest (Fehler: 6)"},
        {"eine FIFO mit Leser", fifo, true, nullptr},
        {"ein Verzeichnis", ort + ".dir", false, "lässt sich nicht schreiben"},
    };
    for (const auto& f : faelle) {
        // The reader must be there before the attempt to write. O_NONBLOCK lets its own open
        // return at once, though nobody is writing yet.
        const int leser = f.Leser ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        std::ofstream datei;
        const std::string fehler = OeffneZumSchreiben(f.Pfad, datei);
        if (f.Meldung == nullptr) {
            EXPECT_EQ(fehler, "") << f.Was;
            EXPECT_TRUE(datei.is_open()) << f.Was;
        } else {
            EXPECT_NE(fehler.find(f.Meldung), std::string::npos) << f.Was << ": " << fehler;
        }
        // The writing end goes first, while the reader still holds the FIFO open. For the cases
        // that did not open, the call changes nothing that matters.
        datei.close();
        if (leser >= 0) {
            close(leser);
        }
    }
    std::remove((ort + ".vcd").c_str());
    std::remove(fifo.c_str());
    rmdir((ort + ".dir").c_str());
}

TEST(Programm, ARecordingOnALineThatCannotBeOpenedSaysWhy) {
    // The slash in the name is what keeps this line from being opened. The call itself is well
    // formed, so the status is 1 and not 2.
    const Lauf lauf = Starte("--record /tmp/nie.vcd --seconds 1 sim:bad/name");
    EXPECT_EQ(lauf.Status, 1);
    EXPECT_NE(lauf.Fehler.find("Fehler: "), std::string::npos);
}

}  // namespace
}  // namespace linkwart::test
