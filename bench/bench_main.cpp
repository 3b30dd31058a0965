// linkwart-bench: measures on this machine how the text arrives and how
// fast, for our design and for the straightforward one, side by side in one
// run. Prints Markdown; bench/run turns it into docs/performance.md.
//
//   linkwart-bench [--quick] [--data DIR]
//
// --quick: a smoke run of the same code in well under a minute (figures too
// few to mean much). --data: where to leave the edge distributions for the plot.
#include "IdleCpu.h"
#include "LineName.h"
#include "Load.h"
#include "OrdinaryPriority.h"
#include "PauseProbe.h"
#include "Report.h"
#include "Station.h"
#include "Timing.h"
#include "Transfer.h"
#include "WorkersPriority.h"

#include <sched.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace linkwart::bench {
namespace {

struct Options {
    bool quick = false;
    bool ordinaryIdle = false;  // only the idle receiver, in the run at ordinary priority
    std::string dataDir;
};

struct Plan {
    int rounds1000;      // alternating ours and literal, so that drift hits both alike
    int ordinaryRounds;  // of those, with ours at ordinary priority as well
    int count1000;       // characters a round and design
    int count500;        // characters at rate 500 and at rate 100, both designs at once
    int count100;
    int idleMs;
};

constexpr Plan kFull{4, 1, 500, 250, 500, 10000};
constexpr Plan kQuick{1, 1, 122, 13, 13, 1000};

std::string WorkDir() {
    char pattern[] = "/tmp/linkwart-bench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir != nullptr ? dir : "/tmp";
}

void Record(BenchResults& results, const TransferRun& run, bool loaded) {
    results.transfers[{run.rate, loaded, run.design}].Add(Analyse(run));
}

// Sequential rounds: at 1 ms bit time the literal receiver's busy poll would
// disturb a transfer beside it.
void RunRate1000(BenchResults& results, const Plan& plan, bool loaded, const std::string& dir) {
    for (int round = 0; round < plan.rounds1000; ++round) {
        for (const Design design : {Design::Ours, Design::Literal, Design::OursOrdinary}) {
            if (design != Design::OursOrdinary || round < plan.ordinaryRounds) {
                const test::UniqueLine line;
                Record(results, RunTransfer(design, 1000, plan.count1000, line.Name(), dir), loaded);
            }
        }
    }
}

// Both designs at once on lines of their own: one after the other would not
// fit the run's time, and with 2 ms of margin or more the literal
// receiver's busy poll beside ours matters less.
void RunSideBySide(BenchResults& results, std::int32_t rate, int count, bool loaded, const std::string& dir) {
    const test::UniqueLine ourLine;
    const test::UniqueLine literalLine;
    auto literal = std::async(std::launch::async,
                              [&] { return RunTransfer(Design::Literal, rate, count, literalLine.Name(), dir); });
    Record(results, RunTransfer(Design::Ours, rate, count, ourLine.Name(), dir), loaded);
    Record(results, literal.get(), loaded);
}

void RunTransfers(BenchResults& results, const Plan& plan, const std::string& dir) {
    PauseProbe probe;
    for (const bool loaded : {false, true}) {
        std::optional<CpuLoad> load;
        if (loaded) {
            load.emplace();
        }
        RunRate1000(results, plan, loaded, dir);
        RunSideBySide(results, 500, plan.count500, loaded, dir);
        RunSideBySide(results, 100, plan.count100, loaded, dir);
    }
    results.pauses = probe.Pauses();
    results.watchedSeconds = std::chrono::duration<double>(probe.Watched()).count();
    results.cpus = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            options.quick = true;
        } else if (std::strcmp(argv[i], "--ordinary-idle") == 0) {
            options.ordinaryIdle = true;
        } else if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
            options.dataDir = argv[++i];
        }
    }
    return options;
}

// The run RunAtOrdinaryPriority starts: the idle receiver's processor time,
// then the goal names' suffix, a line each.
int PrintIdleAtOrdinaryPriority(const Plan& plan) {
    std::cout << IdleCpuPercent(Design::Ours, std::chrono::milliseconds{plan.idleMs}) << '\n'
              << OrdinaryRunSuffix() << '\n';
    return 0;
}

// Where that run fails, the report says "not measured".
void MeasureIdleAtOrdinaryPriority(BenchResults& results, bool quick) {
    const std::optional<std::string> output =
        RunAtOrdinaryPriority(quick ? std::vector<std::string>{"--ordinary-idle", "--quick"}
                                    : std::vector<std::string>{"--ordinary-idle"});
    std::istringstream lines(output.value_or(""));
    double percent = 0;
    if (lines >> percent && lines.ignore() && std::getline(lines, results.ordinarySuffix)) {
        results.idleCpuOrdinary = percent;
    }
}

int Main(const Options& options) {
    const Plan& plan = options.quick ? kQuick : kFull;
    if (options.ordinaryIdle) {
        return PrintIdleAtOrdinaryPriority(plan);
    }
    const std::string work = WorkDir();
    BenchResults results;
    const GrantedPriority priority = WorkersPriority();
    results.realTime = priority.realTime;
    results.priorityWay = priority.way;
    RunTransfers(results, plan, work);
    results.idleSeconds = plan.idleMs / 1000.0;
    results.idleCpuOurs = IdleCpuPercent(Design::Ours, std::chrono::milliseconds{plan.idleMs});
    results.idleCpuLiteral = IdleCpuPercent(Design::Literal, std::chrono::milliseconds{plan.idleMs});
    MeasureIdleAtOrdinaryPriority(results, options.quick);
    rmdir(work.c_str());
    PrintReport(std::cout, results);
    if (!options.dataDir.empty()) {
        WritePlotData(options.dataDir, results);
    }
    // A figure the report promises and could not measure fails the run.
    return results.idleCpuOrdinary ? 0 : 1;
}

}  // namespace
}  // namespace linkwart::bench

int main(int argc, char** argv) {
    using namespace linkwart;
    // The design's own call: 1 ns timer slack, inherited by every thread after it.
    timeBeginPeriod(1);
    if (argc > 1 && std::strcmp(argv[1], "station") == 0) {
        return bench::RunStation(argc, argv);
    }
    return bench::Main(bench::Parse(argc, argv));
}
