// The monitor recording a line that another tool breaks: it stops where the
// line broke, says why, and its file claims nothing it did not see.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "LineName.h"
#include "VirtualLine.h"

namespace linkwart::test {
namespace {

using namespace std::chrono_literals;

struct Ende {
    int Status = -1;  // the exit status; -1 when it had to be killed
    std::string Fehler;
};

// Starts the monitor with `Argumente`; Warte ends it after `Hoechstens` at the latest.
class Monitor {
public:
    explicit Monitor(const std::vector<std::string>& Argumente)
        : FFehlerdatei(::testing::TempDir() + "lwmon-feind-" + std::to_string(getpid()) + ".txt") {
        FKind = fork();
        if (FKind == 0) {
            const int fehler = open(FFehlerdatei.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fehler, 2);
            std::vector<char*> argv{const_cast<char*>(LINKWART_MONITOR)};
            for (const std::string& a : Argumente) {
                argv.push_back(const_cast<char*>(a.c_str()));
            }
            argv.push_back(nullptr);
            execv(LINKWART_MONITOR, argv.data());
            _exit(127);
        }
    }

    Ende Warte(std::chrono::milliseconds Hoechstens) {
        Ende ende;
        int status = 0;
        const auto bis = std::chrono::steady_clock::now() + Hoechstens;
        while (waitpid(FKind, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > bis) {
                kill(FKind, SIGKILL);
                waitpid(FKind, &status, 0);
                status = -1;
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
        ende.Status = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream datei(FFehlerdatei);
        ende.Fehler.assign(std::istreambuf_iterator<char>(datei), {});
        std::remove(FFehlerdatei.c_str());
        return ende;
    }

private:
    std::string FFehlerdatei;
    pid_t FKind;
};

std::string Lies(const std::string& Pfad) {
    std::ifstream datei(Pfad);
    return std::string(std::istreambuf_iterator<char>(datei), {});
}

// The values of the one wire, in order, without the time stamps.
std::string Werte(const std::string& Vcd) {
    std::istringstream zeilen(Vcd.substr(Vcd.find("$enddefinitions")));
    std::string werte;
    for (std::string zeile; std::getline(zeilen, zeile);) {
        if (zeile.size() == 2 && zeile[1] == '!') {
            werte += zeile[0];
        }
    }
    return werte;
}

std::uint64_t* Wort64(void* Leitung, std::size_t Offset) {
    return reinterpret_cast<std::uint64_t*>(static_cast<char*>(Leitung) + Offset);
}

using Schaden = void (*)(const std::string& Pfad, void* Leitung);

TEST(FeindlicheLeitung, DieAufnahmeEndetWoDieLeitungBrachUndSagtWarum) {
    constexpr std::size_t kRecorded = 24;
    const struct {
        const char* Was;
        Schaden Tat;
    } faelle[] = {
        {"gelöscht", [](const std::string& p, void*) { unlink(p.c_str()); }},
        {"geleert", [](const std::string& p, void*) { (void)!truncate(p.c_str(), 0); }},
        {"recorded auf 0",
         [](const std::string&, void* l) { __atomic_store_n(Wort64(l, kRecorded), 0, __ATOMIC_SEQ_CST); }},
        {"recorded um 2^40 weiter",
         [](const std::string&, void* l) { __atomic_fetch_add(Wort64(l, kRecorded), 1ULL << 40, __ATOMIC_SEQ_CST); }},
        {"neuester Eintrag aus der Zukunft",
         [](const std::string&, void* l) {
             const std::uint64_t n = __atomic_load_n(Wort64(l, kRecorded), __ATOMIC_SEQ_CST) - 1;
             __atomic_store_n(Wort64(l, 128 + (n % 4096) * 16 + 8), std::uint64_t{1} << 62, __ATOMIC_SEQ_CST);
         }},
    };
    for (const auto& f : faelle) {
        UniqueLine leitung;
        OpenResult station = OpenVirtualLine(leitung.Name());
        ASSERT_EQ(station.error, 0);
        const std::string pfad = "/dev/shm/linkwart-" + leitung.Name();
        const int fd = open(pfad.c_str(), O_RDWR);
        void* wort = mmap(nullptr, 128 + 4096 * 16, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ASSERT_NE(wort, MAP_FAILED);
        const std::string vcd = ::testing::TempDir() + "lwmon-feind-" + std::to_string(getpid()) + ".vcd";
        Monitor monitor({"--record", vcd, "--seconds", "20", leitung.Device()});
        std::this_thread::sleep_for(500ms);  // the monitor is watching
        const auto wechsle = [&station] {
            for (int i = 0; i < 20; ++i) {
                station.port->EscapeCommFunction(i % 2 == 0 ? SETRTS : CLRRTS);
                std::this_thread::sleep_for(1ms);
            }
        };
        wechsle();
        std::this_thread::sleep_for(200ms);
        f.Tat(pfad, wort);
        wechsle();
        const Ende ende = monitor.Warte(5s);
        EXPECT_EQ(ende.Status, 1) << f.Was << ende.Fehler;
        EXPECT_NE(ende.Fehler.find("Fehler: "), std::string::npos) << f.Was << ende.Fehler;
        const std::string werte = Werte(Lies(vcd));
        // The starting level, the twenty changes before the break, then nothing known.
        EXPECT_EQ(werte, "010101010101010101010x") << f.Was;
        munmap(wort, 128 + 4096 * 16);
        close(fd);
        std::remove(vcd.c_str());
    }
}

}  // namespace
}  // namespace linkwart::test
