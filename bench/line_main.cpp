// linkwart-bench-line: what the line layer gives the receiver and what the
// stations cost: the error of the start moment an idle receiver uses, and
// the processor time of a station sending and of one receiving a text.
// Prints Markdown.
//
//   linkwart-bench-line [--quick]
#include <cstring>
#include <iostream>
#include <tuple>

#include "Goal.h"
#include "StartDetection.h"
#include "Table.h"
#include "WorkCost.h"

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
// 100 and 30 % at rate 1000; one that only listens is asked for.
void PrintWorkCost(int scale) {
    std::cout << "### Processor time while a text travels (% of one core)\n\n";
    Table table{{"rate", "characters", "sending", "receiving", "received", "listening (text for another station)"},
                {}};
    for (const auto& [rate, characters, limit] : {std::tuple{100, 3 * scale, 3.0}, std::tuple{1000, 30 * scale, 30.0}}) {
        const WorkCost cost = MeasureWorkCost(rate, characters);
        table.rows.push_back({std::to_string(rate), std::to_string(characters), Fixed(cost.sendingPercent, 2),
                              Fixed(cost.receivingPercent, 2), std::to_string(cost.received),
                              Fixed(cost.listeningPercent, 2)});
        const std::string at = " a text at rate " + std::to_string(rate);
        PrintGoal(std::cout, {"line", "processor time sending" + at, "<=", limit, cost.sendingPercent, "% of a core"});
        PrintGoal(std::cout,
                  {"line", "processor time receiving" + at, "<=", limit, cost.receivingPercent, "% of a core"});
        PrintReported(std::cout, "line", "processor time listening to" + at + " for another station",
                      cost.listeningPercent, "% of a core");
    }
    table.Print(std::cout);
}

}  // namespace
}  // namespace linkwart::bench

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    linkwart::bench::PrintStartDetection(quick ? 100 : 1000);
    linkwart::bench::PrintWorkCost(quick ? 1 : 4);
    return 0;
}
