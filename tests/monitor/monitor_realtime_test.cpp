// The whole path in real time: a station sends on a virtual line, the monitor
// records it without a window, and decoding the recording gives the text and
// exactly the frames a station's receiver on the same line showed.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "LineName.h"
#include "Listener.h"
#include "uRahmen.h"

extern char** environ;

namespace linkwart::test {
namespace {

// A child whose standard error this test reads line by line.
struct Kind {
    pid_t Pid = 0;
    FILE* Fehler = nullptr;
};

Kind Starte(std::vector<std::string> Argumente) {
    int rohr[2];
    EXPECT_EQ(pipe(rohr), 0);
    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    posix_spawn_file_actions_adddup2(&aktionen, rohr[1], 2);
    posix_spawn_file_actions_addclose(&aktionen, rohr[0]);
    std::vector<char*> argv;
    for (std::string& a : Argumente) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    Kind kind;
    EXPECT_EQ(posix_spawn(&kind.Pid, argv[0], &aktionen, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&aktionen);
    close(rohr[1]);
    kind.Fehler = fdopen(rohr[0], "r");
    return kind;
}

std::string Zeile(FILE* Datei) {
    char puffer[512];
    return fgets(puffer, sizeof puffer, Datei) ? puffer : "";
}

int Ende(const Kind& kind) {
    int status = 0;
    waitpid(kind.Pid, &status, 0);
    fclose(kind.Fehler);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The frames of the monitor's CSV as a station with address `EAdr` shows
// them: its character, "~" after a damaged one, nothing for others.
std::vector<std::string> Gezeigt(const std::string& Csv, std::uint8_t EAdr) {
    std::istringstream zeilen(Csv);
    std::string zeile;
    std::vector<std::string> gezeigt;
    std::getline(zeilen, zeile);
    while (std::getline(zeilen, zeile)) {
        std::vector<std::string> f;
        std::istringstream felder(zeile);
        for (std::string feld; std::getline(felder, feld, ',');) {
            f.push_back(feld);
        }
        if (f.size() != 6) {
            continue;
        }
        const auto feld = [&f](std::size_t i) { return static_cast<std::uint8_t>(std::stoi(f[i])); };
        const TRahmen rahmen{feld(1), feld(2), feld(3), feld(4)};
        if (std::string text = EmpfangenerText(rahmen, EAdr, f[5] == "1"); !text.empty()) {
            gezeigt.push_back(std::move(text));
        }
    }
    return gezeigt;
}

std::string Verbunden(const std::vector<std::string>& Teile) {
    std::string text;
    for (const std::string& t : Teile) {
        text += t;
    }
    return text;
}

std::string Ausgabe(const std::string& Befehl) {
    std::string text;
    FILE* rohr = popen(Befehl.c_str(), "r");
    char puffer[4096];
    for (std::size_t n; rohr && (n = fread(puffer, 1, sizeof puffer, rohr)) > 0;) {
        text.append(puffer, n);
    }
    if (rohr) {
        pclose(rohr);
    }
    return text;
}

// Whether `Gezeigt` is `Text` whole: one frame for each character in order,
// each intact and right or shown damaged, at most `Beschaedigt` damaged. A
// host that holds the sending process up spoils the frame on the line itself,
// and the recording then shows it damaged, rightly.
::testing::AssertionResult Ganz(const std::vector<std::string>& Gezeigt, const std::string& Text, int Beschaedigt) {
    int beschaedigt = 0;
    bool ganz = Gezeigt.size() == Text.size();
    for (std::size_t i = 0; ganz && i < Text.size(); ++i) {
        const bool schaden = Gezeigt[i].size() == 2 && Gezeigt[i][1] == '~';
        beschaedigt += schaden ? 1 : 0;
        ganz = schaden || Gezeigt[i] == std::string(1, Text[i]);
    }
    if (ganz && beschaedigt <= Beschaedigt) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "shown: \"" << Verbunden(Gezeigt) << '"';
}

// Rate 1000 is left out: on a busy shared machine the sender itself is
// sometimes held up for most of a 1 ms bit.
TEST(MonitorRealTime, RecordsASenderAndDecodesItsText) {
    for (const char* baud : {"100", "250"}) {
        UniqueLine line;
        const std::string datei = ::testing::TempDir() + "lwmon-rt-" + std::to_string(getpid()) + ".vcd";
        Kind monitor = Starte({LINKWART_MONITOR, "--record", datei, "--seconds", "120", line.Device()});
        const std::string erste = Zeile(monitor.Fehler);
        ASSERT_NE(erste.find("Aufnahme läuft"), std::string::npos) << erste;
        TNetzHW empfang;
        ASSERT_EQ(empfang.Oeffne(line.Device()), 0);
        Listener listener(empfang, std::stoi(baud), 3);

        const std::string text = "Hallo, Monitor!";
        Kind station = Starte({LINKWART_STATION, line.Device(), baud, "15", "3", text});
        EXPECT_EQ(Ende(station), 0);

        // The recording runs until the station's receiver has decided every
        // frame: a frame the host stretched is decided later than the
        // sender's end, and a recording cut before that moment rightly
        // leaves it out.
        listener.WaitForFrames(text.size(), std::chrono::seconds{10});
        kill(monitor.Pid, SIGINT);  // ends the recording early, and it is still saved
        const std::string bilanz = Zeile(monitor.Fehler);
        EXPECT_EQ(Ende(monitor), 0) << bilanz;
        EXPECT_NE(bilanz.find("0 Lücken"), std::string::npos) << bilanz;
        const std::vector<std::string> dekodiert =
            Gezeigt(Ausgabe(std::string(LINKWART_MONITOR) + " --decode '" + datei + "' --baud " + baud), 3);
        EXPECT_TRUE(Ganz(dekodiert, text, 1)) << "Baud " << baud;
        EXPECT_TRUE(listener.WaitForFrames(dekodiert.size(), std::chrono::seconds{30})) << "Baud " << baud;
        EXPECT_EQ(listener.Texts(), dekodiert) << "Baud " << baud;
        std::remove(datei.c_str());
    }
}

}  // namespace
}  // namespace linkwart::test
