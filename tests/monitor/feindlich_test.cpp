// The monitor recording a line that another tool breaks: it stops where the
// line broke, says why, and its file claims nothing it did not see.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include "LineName.h"
#include "VirtualLine.h"
#include "WaitFor.h"
#include "uRahmen.h"
#include "uUtil.h"

namespace linkwart::test {
namespace {

using namespace std::chrono_literals;

struct Ende {
    int Status = -1;  // the exit status; -1 when it had to be killed
    std::string Fehler;
    std::string Aus;
    long SpitzeKiB = 0;  // the most memory it held at once
};

// Starts the monitor with `Argumente`; Warte ends it after `Hoechstens` at the latest.
class Monitor {
public:
    explicit Monitor(const std::vector<std::string>& Argumente)
        : FFehlerdatei(::testing::TempDir() + "lwmon-feind-" + std::to_string(getpid()) + ".txt"),
          FAusdatei(FFehlerdatei + ".aus") {
        FKind = fork();
        if (FKind == 0) {
            const int fehler = open(FFehlerdatei.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fehler, 2);
            const int aus = open(FAusdatei.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(aus, 1);
            std::vector<char*> argv{const_cast<char*>(LINKWART_MONITOR)};
            for (const std::string& a : Argumente) {
                argv.push_back(const_cast<char*>(a.c_str()));
            }
            argv.push_back(nullptr);
            execv(LINKWART_MONITOR, argv.data());
            _exit(127);
        }
    }

    // Whether the monitor said `Text` on standard error within `Hoechstens`.
    bool Sagt(const std::string& Text, std::chrono::milliseconds Hoechstens) const {
        return WaitFor([&] { return Lies(FFehlerdatei).find(Text) != std::string::npos; }, Hoechstens);
    }

    Ende Warte(std::chrono::milliseconds Hoechstens) {
        Ende ende;
        int status = 0;
        const auto bis = std::chrono::steady_clock::now() + Hoechstens;
        rusage verbrauch{};
        while (wait4(FKind, &status, WNOHANG, &verbrauch) == 0) {
            if (std::chrono::steady_clock::now() > bis) {
                kill(FKind, SIGKILL);
                waitpid(FKind, &status, 0);
                status = -1;
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
        ende.Status = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ende.SpitzeKiB = verbrauch.ru_maxrss;
        ende.Fehler = Lies(FFehlerdatei);
        ende.Aus = Lies(FAusdatei);
        std::remove(FFehlerdatei.c_str());
        std::remove(FAusdatei.c_str());
        return ende;
    }

private:
    static std::string Lies(const std::string& Pfad) {
        std::ifstream datei(Pfad);
        return std::string(std::istreambuf_iterator<char>(datei), {});
    }

    std::string FFehlerdatei, FAusdatei;
    pid_t FKind;
};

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
        const std::string pfad = leitung.ObjectPath();
        const int fd = open(pfad.c_str(), O_RDWR);
        void* wort = mmap(nullptr, 128 + 4096 * 16, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ASSERT_NE(wort, MAP_FAILED);
        const std::string vcd = ::testing::TempDir() + "lwmon-feind-" + std::to_string(getpid()) + ".vcd";
        Monitor monitor({"--record", vcd, "--seconds", "20", leitung.Device()});
        ASSERT_TRUE(monitor.Sagt("Aufnahme läuft", 10s)) << f.Was;
        const auto wechsle = [&station] {
            for (int i = 0; i < 20; ++i) {
                station.port->SetOutput(i % 2 == 0 ? PortOutput::SetRts : PortOutput::ClearRts);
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
        std::ifstream datei(vcd);
        const std::string werte = Werte(std::string(std::istreambuf_iterator<char>(datei), {}));
        // The starting level, the twenty changes before the break, then nothing known.
        EXPECT_EQ(werte, "010101010101010101010x") << f.Was;
        munmap(wort, 128 + 4096 * 16);
        close(fd);
        std::remove(vcd.c_str());
    }
}

constexpr const char* kKopf = "$timescale 1 ns $end\n$var wire 1 ! leitung $end\n$enddefinitions $end\n";

// A text of random characters between random addresses at rate 250, every
// seventh frame with a bit flipped: what a long recording holds. Random bits
// instead of frames would hold false pairs of passing frames in other phases,
// which a decoder may rightly follow.
void SchreibeRahmen(std::ostream& Ziel, int Anzahl) {
    constexpr std::int64_t T = 4'000'000;
    std::mt19937 zufall(1);
    Ziel << kKopf << "#0\n$dumpvars\n0!\n$end\n";
    std::int64_t t = 10 * T;
    bool pegel = false;
    for (int k = 0; k < Anzahl; ++k, t += 24 * T) {
        const auto z = static_cast<std::uint8_t>(zufall() & 15), q = static_cast<std::uint8_t>(zufall() & 15),
                   c = static_cast<std::uint8_t>(zufall() & 255);
        linkwart::TRahmenBits bits = linkwart::BildeRahmen(z, q, c, linkwart::BerechneCRC(linkwart::Pruefwort(z, q, c)));
        if (k % 7 == 3) {
            bits[9 + k % 8] = !bits[9 + k % 8];
        }
        for (int i = 0; i < 21; ++i) {
            const bool bit = i == 0 || bits[i];
            if (bit != pegel) {
                Ziel << '#' << t + i * T << '\n' << (bit ? '1' : '0') << "!\n";
                pegel = bit;
            }
        }
        if (pegel) {
            Ziel << '#' << t + 21 * T << "\n0!\n";
            pegel = false;
        }
    }
    Ziel << '#' << t << '\n';
}

// A sanitizer's shadow memory and its quarantine of freed blocks outweigh
// what the monitor itself holds: the plain build measures the bound.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSpeicherMessbar = false;
#else
constexpr bool kSpeicherMessbar = true;
#endif

// Recordings made to hurt: --decode neither blocks nor echoes them raw, and
// holds a bounded amount of memory however large they are.
TEST(FeindlicheAufnahme, DekodierenBleibtBeschraenktUndZitiertHarmlos) {
    const std::string pfad = ::testing::TempDir() + "lwmon-feind-" + std::to_string(getpid()) + ".vcd";
    const struct {
        const char* Was;
        std::function<void(std::ostream&)> Inhalt;  // nullptr: a FIFO nobody writes
        int Status;
        const char* Meldung;  // a part of it; "" for none
        long Rahmen = 0;
    } faelle[] = {
        {"eine FIFO ohne Schreiber", nullptr, 1, "endet vor $enddefinitions"},
        {"Steuerzeichen im ersten Wort", [](std::ostream& o) { o << "\x1b]0;pwned\x07\x1b[2J $end\n"; }, 1,
         "„\\x1B]0;pwned\\x07\\x1B[2J“"},
        {"ein Wort von 50 MB", [](std::ostream& o) { o << kKopf << "#0\n"
                                                       << std::string(50'000'000, '1') << '\n'; }, 1,
         "länger als 1024 Zeichen"},
        {"20 MB Wörter im Kopf",
         [](std::ostream& o) {
             o << "$comment";
             for (int i = 0; i < 2'000'000; ++i) {
                 o << " wort" << i % 10;
             }
             o << " $end\n" << kKopf << "#0\n0!\n#5\n";
         },
         0, ""},
        {"eine Zeitmarke jenseits der Zeit",
         [](std::ostream& o) {
             o << "$timescale 1 s $end\n$var wire 1 ! l $end\n$enddefinitions $end\n#99999999999\n";
         },
         1, "zu groß"},
        {"150000 Rahmen", [](std::ostream& o) { SchreibeRahmen(o, 150'000); }, 0, "", 150'000},
        // The frame its rise starts, the span of the held line, the frame the end cuts.
        {"eine Leitung 10^17 ns auf 1",
         [](std::ostream& o) { o << kKopf << "#0\n0!\n#100\n1!\n#100000000000000000\n"; }, 0, "", 3},
        {"5 Millionen Wechsel zu einer Zeit",
         [](std::ostream& o) {
             o << kKopf << "#0\n0!\n#100\n";
             for (int i = 0; i < 2'500'000; ++i) {
                 o << "1!\n0!\n";
             }
             o << "#100000000\n";
         },
         0, "", 0},
    };
    for (const auto& f : faelle) {
        std::remove(pfad.c_str());
        if (f.Inhalt) {
            std::ofstream datei(pfad, std::ios::binary);
            f.Inhalt(datei);
        } else {
            ASSERT_EQ(mkfifo(pfad.c_str(), 0600), 0);
        }
        Monitor monitor({"--decode", pfad, "--baud", "250"});
        const Ende ende = monitor.Warte(30s);
        EXPECT_EQ(ende.Status, f.Status) << f.Was << ende.Fehler.substr(0, 300);
        EXPECT_NE(ende.Fehler.find(f.Meldung), std::string::npos) << f.Was << ende.Fehler.substr(0, 300);
        EXPECT_LT(ende.Fehler.size(), 400U) << f.Was;
        EXPECT_EQ(ende.Fehler.find('\x1b'), std::string::npos) << f.Was;
        if (kSpeicherMessbar) {
            EXPECT_LT(ende.SpitzeKiB, 64 * 1024) << f.Was;
        }
        if (f.Status == 0) {  // decoded in batches, every frame there: the header and one line each
            EXPECT_EQ(std::count(ende.Aus.begin(), ende.Aus.end(), '\n'), f.Rahmen + 1) << f.Was;
        }
    }
    std::remove(pfad.c_str());
}

}  // namespace
}  // namespace linkwart::test
