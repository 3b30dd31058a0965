/*
 * Writes each goal as one tab-separated line of seven fields; a figure without a limit takes the
 * same path with "report" and a filler limit of 0.
 */
#include "Goal.h"

#include "Table.h"

namespace linkwart::bench {

void PrintGoal(std::ostream& out, const Goal& goal) {
    out << "GOAL\t" << goal.area << '\t' << goal.name << '\t' << goal.op << '\t' << Fixed(goal.limit, 3) << '\t'
        << Fixed(goal.value, 3) << '\t' << goal.unit << '\n';
}

void PrintReported(std::ostream& out, const std::string& area, const std::string& name, double value,
                   const std::string& unit) {
    PrintGoal(out, {area, name, "report", 0, value, unit});
}

}  // namespace linkwart::bench
