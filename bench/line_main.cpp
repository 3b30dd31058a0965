// linkwart-bench-line: what the line layer gives the receiver and what the
// stations cost: the error of the start moment an idle receiver uses, and
// the processor time of a station sending and of one receiving a text.
// Prints Markdown.
//
//   linkwart-bench-line [--quick] [--sharing]
//
// --sharing: only the stations sharing one line. The processor time is
// measured twice: at the priority this process gets, then in a process run
// again with --ordinary, which cannot get real-time priority.
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "Goal.h"
#include "OrdinaryPriority.h"
#include "Sharing.h"
#include "StartDetection.h"
#include "Table.h"
#include "WorkCost.h"
#include "WorkersPriority.h"

namespace linkwart::bench {
namespace {

std::vector<std::string> Row(const std::string& what, const Summary& s) {
    return {what, std::to_string(s.n), Fixed(s.p50, 1), Fixed(s.p99, 1), Fixed(s.max, 1)};
}

void PrintStartDetection(int edges) {
    const StartErrors errors = MeasureStartDetection(edges);
    std::cout << "### Start detection on the virtual line, idle receiver (µs after the sender's call began)\n\n";
    Table table{{"moment", "edges", "p50", "p99", "max"}, {}};
    table.rows.push_back(Row("recorded by the line (used)", errors.fromLine));
    table.rows.push_back(Row("receiver's wake-up", errors.fromWakeUp));
    table.rows.push_back(Row("length of the sender's call (the edge lies inside)", errors.edgeWindow));
    table.Print(std::cout);
    PrintGoal(std::cout, {"line", "start detection on the virtual line, idle: p99 of the moment used", "<=", 100,
                          errors.fromLine.p99, "µs"});
}

// Goals: a station sending or receiving costs at most 3 % of a core at rate
// 100 and 30 % at rate 1000; one that only listens is asked for. `suffix`
// tells the goal rows of a run at ordinary priority from the main run's.
void PrintWorkCost(int scale, const std::string& suffix) {
    const GrantedPriority priority = WorkersPriority();
    std::cout << "### Processor time while a text travels" << suffix << " (% of one core)\n\n"
              << "Workers' priority: " << priority.way << ".\n\n";
    Table table{{"rate", "characters", "sending", "receiving", "received", "listening (text for another station)"},
                {}};
    for (const auto& [rate, characters, limit] : {std::tuple{100, 3 * scale, 3.0}, std::tuple{1000, 30 * scale, 30.0}}) {
        const WorkCost cost = MeasureWorkCost(rate, characters);
        table.rows.push_back({std::to_string(rate), std::to_string(characters), Fixed(cost.sendingPercent, 2),
                              Fixed(cost.receivingPercent, 2), std::to_string(cost.received),
                              Fixed(cost.listeningPercent, 2)});
        const std::string at = " a text at rate " + std::to_string(rate);
        PrintGoal(std::cout,
                  {"line", "processor time sending" + at + suffix, "<=", limit, cost.sendingPercent, "% of a core"});
        PrintGoal(std::cout, {"line", "processor time receiving" + at + suffix, "<=", limit, cost.receivingPercent,
                              "% of a core"});
        PrintReported(std::cout, "line", "processor time listening to" + at + " for another station" + suffix,
                      cost.listeningPercent, "% of a core");
    }
    table.Print(std::cout);
}

// False where that run failed: a benchmark that cannot measure what it
// promises should say so by its exit status too.
bool PrintWorkCostAtOrdinaryPriority(bool quick) {
    const std::optional<std::string> output =
        RunAtOrdinaryPriority(quick ? std::vector<std::string>{"--ordinary", "--quick"}
                                    : std::vector<std::string>{"--ordinary"});
    if (output) {
        std::cout << *output;
    } else {
        std::cout << "Processor time at ordinary priority: not measured, the run without real-time priority "
                     "failed (see its error output).\n\n";
    }
    return output.has_value();
}

// Today's plain sender beside the one that listens and gives way.
// `rounds`: texts each way for a station alone; their median is the figure.
void PrintSharing(int characters, int rounds) {
    std::cout << "### Three stations sending " << characters << " characters each at once\n\n";
    Table table{{"rate", "stations listen", "intact at every receiver", "vanished (most at one receiver)",
                 "texts whole, one after the other", "intact on the line", "whole on the line"},
                {}};
    for (const std::int32_t rate : {100, 1000}) {
        for (const bool avoid : {false, true}) {
            const SharingRun run = MeasureSharing(rate, 3, characters, avoid);
            table.rows.push_back({std::to_string(rate), avoid ? "yes" : "no (plain)",
                                  CountAndRate(run.intactAtAll, run.sent), std::to_string(run.vanished),
                                  run.whole ? "yes" : "no", CountAndRate(run.intactOnLine, run.sent),
                                  run.wholeOnLine ? "yes" : "no"});
            if (avoid) {
                const std::string at = ", three stations at once, rate " + std::to_string(rate);
                PrintGoal(std::cout, {"line", "intact at every receiver" + at, ">=", 99.5,
                                      100.0 * run.intactAtAll / run.sent, "%"});
                PrintGoal(std::cout, {"line", "characters vanished" + at, "=", 0, double(run.vanished), ""});
                PrintGoal(std::cout, {"line", "intact on the line (its record, a plain reader)" + at, ">=", 99.5,
                                      100.0 * run.intactOnLine / run.sent, "%"});
            }
        }
    }
    table.Print(std::cout);
    for (const std::int32_t rate : {100, 1000}) {
        PrintGoal(std::cout, {"line", "one station alone, listening: extra time a text, rate " + std::to_string(rate),
                              "<=", 3, ExtraBitsAlone(rate, 10, rounds), "bit times"});
    }
}

}  // namespace
}  // namespace linkwart::bench

int main(int argc, char** argv) {
    bool quick = false;
    bool onlySharing = false;
    bool ordinary = false;
    for (int i = 1; i < argc; ++i) {
        quick = quick || std::strcmp(argv[i], "--quick") == 0;
        onlySharing = onlySharing || std::strcmp(argv[i], "--sharing") == 0;
        ordinary = ordinary || std::strcmp(argv[i], "--ordinary") == 0;
    }
    const int scale = quick ? 1 : 4;
    if (ordinary) {
        linkwart::bench::PrintWorkCost(scale, linkwart::bench::OrdinaryRunSuffix());
        return 0;
    }
    bool measured = true;
    if (!onlySharing) {
        linkwart::bench::PrintStartDetection(quick ? 100 : 1000);
        linkwart::bench::PrintWorkCost(scale, "");
        measured = linkwart::bench::PrintWorkCostAtOrdinaryPriority(quick);
    }
    // Quick: one round of each, enough to run every path to its end.
    linkwart::bench::PrintSharing(quick ? 10 : 100, quick ? 1 : 7);
    return measured ? 0 : 1;
}
