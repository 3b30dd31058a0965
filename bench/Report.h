#pragma once

#include "Analysis.h"
#include "Design.h"

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

namespace linkwart::bench {

// One transfer condition: rate, loaded or idle, design.
using Condition = std::tuple<std::int32_t, bool, Design>;

struct BenchResults {
    std::map<Condition, TransferResult> transfers;
    std::vector<LateEdge> pauses;  // what the witness thread saw during the transfers
    double watchedSeconds = 0;
    int cpus = 1;
    double idleCpuOurs = 0;
    double idleCpuLiteral = 0;
    double idleSeconds = 0;
    std::optional<double> idleCpuOrdinary;  // ours in a process without real-time priority
    std::string ordinarySuffix;             // how that run names its goal rows
    bool realTime = false;       // the workers got a real-time priority
    std::string priorityWay;     // and which way, in a few words
};

// The line measurements as Markdown, ours against literal.
void PrintReport(std::ostream& out, const BenchResults& results);

// Edge-lateness distributions for the plot, one file a rate, load and design.
void WritePlotData(const std::string& dir, const BenchResults& results);

}  // namespace linkwart::bench
