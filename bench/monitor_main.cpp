// linkwart-bench-monitor: what the line monitor costs. Its recording without
// a window (linkwart-monitor --record) watches a virtual line that is idle,
// then one that carries text at rate 1000 from a sender in this process; its
// processor time comes from the kernel's account of the child. Then decoding
// and holding an hour of rate 1000, in this process. Prints Markdown.
//
//   linkwart-bench-monitor [--quick]
#include <dirent.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <tuple>

#include "LineName.h"
#include "SampleText.h"
#include "Table.h"
#include "mTAufzeichnung.h"
#include "mTSender.h"
#include "uUtil.h"
#include "uVcd.h"

extern char** environ;

namespace linkwart::bench {
namespace {

using namespace std::chrono_literals;

struct Kosten {
    double CpuProzent = 0;       // while recording, start-up left out
    double MitStartProzent = 0;  // the whole run
    std::size_t Pegel = 0;       // entries the recording held
};

// Processor time of every thread of `Prozess` so far, from the scheduler's
// account in nanoseconds (the tick-based one is too coarse for an idle line).
double LaufzeitSekunden(pid_t Prozess) {
    double summe = 0;
    const std::string ordner = "/proc/" + std::to_string(Prozess) + "/task";
    if (DIR* d = opendir(ordner.c_str())) {
        while (const dirent* e = readdir(d)) {
            std::ifstream stat(ordner + "/" + e->d_name + "/schedstat");
            double ns = 0;
            if (e->d_name[0] != '.' && stat >> ns) {
                summe += ns / 1e9;
            }
        }
        closedir(d);
    }
    return summe;
}

pid_t StarteMonitor(const std::string& Leitung, const std::string& Datei, std::chrono::seconds Dauer) {
    const std::string sekunden = std::to_string(Dauer.count());
    const char* argv[] = {LINKWART_MONITOR, "--record",      Datei.c_str(), "--seconds",
                          sekunden.c_str(), Leitung.c_str(), nullptr};
    pid_t kind = 0;
    return posix_spawn(&kind, LINKWART_MONITOR, nullptr, nullptr, const_cast<char**>(argv), environ) == 0 ? kind : -1;
}

// Runs the monitor's recording for `Dauer`; its processor time in % of one core.
Kosten Aufnahme(const std::string& Leitung, std::chrono::seconds Dauer) {
    const std::string datei = "/tmp/linkwart-bench-monitor-" + std::to_string(getpid()) + ".vcd";
    const auto start = std::chrono::steady_clock::now();
    const pid_t kind = StarteMonitor(Leitung, datei, Dauer);
    if (kind < 0) {
        return {};
    }
    const auto messbeginn = start + 500ms, messende = start + Dauer - 200ms;
    std::this_thread::sleep_until(messbeginn);
    const double vorher = LaufzeitSekunden(kind);
    std::this_thread::sleep_until(messende);
    const double waehrend = LaufzeitSekunden(kind) - vorher;
    int status = 0;
    rusage verbrauch{};
    wait4(kind, &status, 0, &verbrauch);
    const auto sek = [](const timeval& tv) { return static_cast<double>(tv.tv_sec) + tv.tv_usec / 1e6; };
    const double gesamt = sek(verbrauch.ru_utime) + sek(verbrauch.ru_stime);
    Kosten kosten{100.0 * waehrend / std::chrono::duration<double>(messende - messbeginn).count(),
                  100.0 * gesamt / static_cast<double>(Dauer.count()), 0};
    TAufzeichnung gelesen;
    if (LiesVcdDatei(datei, gelesen).empty()) {
        kosten.Pegel = gelesen.Anzahl();
    }
    std::remove(datei.c_str());
    return kosten;
}

// A sender in this process keeps the line busy for the whole recording.
Kosten BeschaeftigteAufnahme(std::chrono::seconds Dauer) {
    const test::UniqueLine leitung;
    TNetzHW netz;
    netz.Oeffne(leitung.Device());
    auto* sender = new TSender;
    sender->SetBaud(1000);
    sender->SetZAdr(15);
    sender->SetEAdr(3);
    sender->SetNetz(&netz);
    sender->SetText(BenchText(static_cast<int>(Dauer.count()) * 1000 / 24 + 100));
    const auto ende = sender->ExitSignal();
    sender->Resume();
    std::this_thread::sleep_for(50ms);  // the line is busy before the monitor starts
    const Kosten kosten = Aufnahme(leitung.Device(), Dauer);
    sender->Terminate();
    ende->WaitFor(10s);
    return kosten;
}

// An hour (or less) of the sample text at rate 1000, frame after frame.
std::vector<TPegelwechsel> Stunde(std::chrono::seconds Dauer) {
    constexpr std::int64_t T = 1'000'000;
    const std::int64_t rahmen = Dauer.count() * 1000 / kZeichenBits;
    std::vector<TPegelwechsel> wechsel{{0, false}};
    for (std::int64_t i = 0; i < rahmen; ++i) {
        const auto zeichen = static_cast<std::uint8_t>(kSampleText[static_cast<std::size_t>(i) % kSampleText.size()]);
        const TRahmenBits bits = BildeRahmen(15, 3, zeichen, BerechneCRC(Pruefwort(15, 3, zeichen)));
        const std::int64_t start = T + i * kZeichenBits * T;
        wechsel.push_back({start, true});
        for (int k = 1; k <= kRahmenBits; ++k) {
            if (bits[k] != wechsel.back().Pegel) {
                wechsel.push_back({start + k * T, bits[k]});
            }
        }
        if (wechsel.back().Pegel) {
            wechsel.push_back({start + (kRahmenBits + 1) * T, false});
        }
    }
    return wechsel;
}

double MsSeit(std::chrono::steady_clock::time_point Anfang) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Anfang).count();
}

void DruckeKosten(std::chrono::seconds Messzeit) {
    const test::UniqueLine ruhig;
    const Kosten leer = Aufnahme(ruhig.Device(), Messzeit);
    const Kosten voll = BeschaeftigteAufnahme(Messzeit);
    Table kosten{
        {"Line (monitor recording without a window)", "CPU (% of a core)", "goal", "with start-up", "changes recorded"},
        {}};
    for (const auto& [name, k, ziel] : {std::tuple{"idle", leer, "≤ 1"}, std::tuple{"busy, rate 1000", voll, "≤ 10"}}) {
        kosten.rows.push_back(
            {name, Fixed(k.CpuProzent, 2), ziel, Fixed(k.MitStartProzent, 2), std::to_string(k.Pegel)});
    }
    kosten.Print(std::cout);
    std::cout << "\nEach run " << Messzeit.count()
              << " s; measured from 0.5 s after the start to 0.2 s before the end, and over the whole run.\n\n";
}

// Holding, decoding, saving and reading back a long recording.
void DruckeAufzeichnung(std::chrono::seconds Dauer) {
    const std::vector<TPegelwechsel> wechsel = Stunde(Dauer);
    auto anfang = std::chrono::steady_clock::now();
    const std::size_t rahmen = DekodiereRahmen(wechsel, 1'000'000).size();
    const double dekodierMs = MsSeit(anfang);
    TAufzeichnung gehalten;
    gehalten.Lege(wechsel, {0, wechsel.back().ZeitNs, 0});
    std::ostringstream vcd;
    anfang = std::chrono::steady_clock::now();
    SchreibeVcd(vcd, gehalten);
    const double schreibMs = MsSeit(anfang);
    std::istringstream zurueck(vcd.str());
    TAufzeichnung gelesen;
    anfang = std::chrono::steady_clock::now();
    LiesVcd(zurueck, gelesen);
    const double lesMs = MsSeit(anfang);
    Table t{{"Recording at rate 1000", "changes", "frames", "memory (MiB)", "decoding all (ms)", "VCD (MiB)",
             "writing VCD (ms)", "reading VCD (ms)"},
            {}};
    t.rows.push_back({std::to_string(Dauer.count() / 60) + " min of the sample text", std::to_string(wechsel.size()),
                      std::to_string(rahmen), Fixed(static_cast<double>(gehalten.Bytes()) / (1 << 20), 1),
                      Fixed(dekodierMs, 0), Fixed(static_cast<double>(vcd.str().size()) / (1 << 20), 1),
                      Fixed(schreibMs, 0), Fixed(lesMs, 0)});
    t.Print(std::cout);
    std::cout << '\n';
}

}  // namespace
}  // namespace linkwart::bench

int main(int argc, char** argv) {
    const bool schnell = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    using std::chrono::seconds;
    std::cout << "### Line monitor\n\n";
    linkwart::bench::DruckeKosten(seconds(schnell ? 2 : 20));
    linkwart::bench::DruckeAufzeichnung(seconds(schnell ? 60 : 3600));
    return 0;
}
