#pragma once

#include <ostream>
#include <string>

namespace linkwart::bench {

// One goal with the figure this run measured for it, as a line that
// bench/run collects into the summary table at the top of the measured
// part (and leaves out of the Markdown):
//
//   GOAL <tab> area <tab> goal <tab> op <tab> limit <tab> value <tab> unit
//
// op is one of <=, >=, <, = (met when value op limit holds) or "report" for a
// figure the goal asks for without a limit.
struct Goal {
    std::string area;  // which part of the program: receiver, line, window, monitor
    std::string name;
    std::string op;
    double limit = 0;
    double value = 0;
    std::string unit;
};

void PrintGoal(std::ostream& out, const Goal& goal);

// A figure asked for without a limit.
void PrintReported(std::ostream& out, const std::string& area, const std::string& name, double value,
                   const std::string& unit);

}  // namespace linkwart::bench
