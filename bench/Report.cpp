/*
 * Turns the collected results into Markdown tables and goal lines, and into data files for a plot.
 * PrintReport calls one function per section in the order of the finished text. Most tables go
 * through AddConditions, which looks up both designs with Of and applies a figures function to
 * each result; the others build their rows by hand. The results are only read, and each section
 * derives its figures from them anew, so the sections do not depend on one another.
 */
#include "Report.h"

#include "Goal.h"
#include "Join.h"
#include "PauseProbe.h"
#include "SampleText.h"
#include "uRahmen.h"
#include "Stats.h"
#include "Table.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace linkwart::bench {
namespace {

// Rows in this order in every table: by rate, idle before loaded.
template <typename F>
void ForEachCondition(F row) {
    // These rates fix which rows the tables have. A transfer at another rate would still show in
    // the functions that walk the whole map, such as PrintFailures and WritePlotData, but in no
    // table built here.
    for (const std::int32_t rate : {1000, 500, 100}) {
        for (const bool loaded : {false, true}) {
            row(rate, loaded);
        }
    }
}

std::string LoadName(bool loaded) { return loaded ? "loaded" : "idle"; }

std::vector<std::string> ConditionCells(std::int32_t rate, bool loaded) {
    // The integer division is exact for the rates listed above: 1000, 500 and 100 give 1, 2 and 10
    // ms. A rate that does not divide 1000 would be shown with its bit time cut to whole
    // milliseconds.
    return {std::to_string(rate) + " (t = " + std::to_string(1000 / rate) + " ms)", LoadName(loaded)};
}

// Looks a condition up without inserting it, as the map is const. A condition that was not run
// yields one shared empty result, so its rows still appear; that result is static because the
// caller gets a reference that must outlive the call.
const TransferResult& Of(const BenchResults& r, std::int32_t rate, bool loaded, Design design) {
    static const TransferResult kNone;
    const auto found = r.transfers.find({rate, loaded, design});
    return found == r.transfers.end() ? kNone : found->second;
}

// Ours, literal and their ratio for every condition, figure by figure.
template <typename Figures>
void AddConditions(Table& table, const BenchResults& results, Figures figures) {
    // The figures function gets the rate as well, which only GoodputFigures uses. It must return
    // its values in the order of the table's columns after rate, load and design, since nothing
    // here ties a value to its heading.
    ForEachCondition([&](std::int32_t rate, bool loaded) {
        AddComparison(table, ConditionCells(rate, loaded), figures(Of(results, rate, loaded, Design::Ours), rate),
                      figures(Of(results, rate, loaded, Design::Literal), rate), 1);
    });
}

// Counts edges, not pauses: an edge that overlaps three pauses counts once, so the result never
// exceeds the number of late edges printed in the column before it.
int LateInPause(const TransferResult& r, const std::vector<LateEdge>& pauses) {
    return static_cast<int>(std::count_if(r.lateEdges.begin(), r.lateEdges.end(),
                                          [&](const LateEdge& e) { return PauseProbe::Overlaps(pauses, e); }));
}

// The order follows the headings in PrintEdges: five figures over all edges, two over the last
// edges alone, then the two counts. A figure added here needs its heading at the same place there.
std::vector<double> EdgeFigures(const TransferResult& r, const std::vector<LateEdge>& pauses) {
    const Summary all = Summarise(r.edgeLateUs);
    const Summary last = Summarise(r.lastEdgeLateUs);
    return {all.min,
            all.p50,
            all.p99,
            all.p999,
            all.max,
            last.p50,
            last.max,
            static_cast<double>(r.lateEdges.size()),
            static_cast<double>(LateInPause(r, pauses))};
}

void PrintEdges(std::ostream& out, const BenchResults& results) {
    out << "### Edge timing of the sender (µs late against start + k·t)\n\n";
    Table table{{"rate", "load", "design", "min", "median", "p99", "p99.9", "max", "last edge median", "last edge max",
                 "edges > t/2 late", "of those in a pause of their processor"},
                {}};
    AddConditions(table, results,
                  [&](const TransferResult& r, std::int32_t) { return EdgeFigures(r, results.pauses); });
    table.Print(out);
}

std::vector<std::string> OutcomeRow(const std::vector<std::string>& condition, Design design, const Outcomes& o) {
    std::vector<std::string> row = condition;
    // The literal design has none of the three rules, so its cells show a dash; a 0 would read as
    // a rule that was applied and never struck.
    const bool rules = design != Design::Literal;
    row.insert(row.end(), {Name(design), std::to_string(o.sent), CountAndRate(o.intactOnLine, o.sent),
                           CountAndRate(o.intact, o.sent), CountAndRate(o.damaged, o.sent),
                           rules ? std::to_string(o.rules.lateSample) : "–", rules ? std::to_string(o.rules.gap) : "–",
                           rules ? std::to_string(o.rules.raster) : "–", CountAndRate(o.lost, o.sent),
                           CountAndRate(o.wrong, o.sent), CountAndRate(o.sent - o.intact, o.sent),
                           CountAndRate(o.lostByReceiver, o.sent), std::to_string(o.longestRun)});
    return row;
}

// Gives 0 where there is nothing to divide by, so an empty result prints as 0 and not as a NaN.
// The cast comes before the division: 3 of 200 is 0.015, where whole numbers would give 0.
double Share(int count, int of) { return of == 0 ? 0 : static_cast<double>(count) / of; }

// Compares shares rather than counts, so the designs may have sent different numbers of frames: 4
// of 200 against 10 of 100 goes in as 0.02 and 0.10. The longest run is no share and is compared
// as it is. Columns without a ratio get an empty cell, which keeps the later cells under their
// headings.
std::vector<std::string> OutcomeRatio(const std::vector<std::string>& condition, const Outcomes& o, const Outcomes& l) {
    std::vector<std::string> row = condition;
    row.insert(
        row.end(),
        {"ours / literal", "", Ratio(Share(o.intactOnLine, o.sent), Share(l.intactOnLine, l.sent)), "",
         Ratio(Share(o.damaged, o.sent), Share(l.damaged, l.sent)), "", "", "",
         Ratio(Share(o.lost, o.sent), Share(l.lost, l.sent)), Ratio(Share(o.wrong, o.sent), Share(l.wrong, l.sent)),
         Ratio(Share(o.sent - o.intact, o.sent), Share(l.sent - l.intact, l.sent)),
         Ratio(Share(o.lostByReceiver, o.sent), Share(l.lostByReceiver, l.sent)), Ratio(o.longestRun, l.longestRun)});
    return row;
}

// A run whose record missed a change would excuse the receiver by chance:
// it counts every frame as intact on the line instead.
std::string Unrecorded(const BenchResults& results) {
    // Sums over every transfer in the map, including those at ordinary priority, which the outcome
    // table does not show. The bold note can therefore speak of runs that have no row beneath it.
    int runs = 0;
    for (const auto& [condition, result] : results.transfers) {
        runs += result.unrecordedRuns;
    }
    return runs == 0 ? "No record missed a change."
                     : "**" + std::to_string(runs) +
                           " run(s) with a record that missed changes count every frame as intact on the line.**";
}

void PrintOutcomes(std::ostream& out, const BenchResults& results) {
    out << "### Characters through the virtual line, sender in another process\n\n";
    out << "Of the frames shown damaged, some had a matching check value: the receiver marked them because a "
           "sample came too late to be sure of its bit (late sample), or because the line was not at rest in the "
           "frame's gap (gap), or because the line changed off the bit raster of the frame's start (raster: a "
           "sender held up mid-frame). Those are counted per frame, before frames are matched to characters.\n\n";
    out << "A frame the sender's host held up mid-frame is spoilt on the line itself, and no receiver can read "
           "it. Intact on the line: the same run's line, read from its record of changes by a plain reader of the "
           "frame format (a sample in the middle of each bit after a rise from rest, and of the three bits of the "
           "gap, which must be at rest as every receiver of the line wants it), gave the frame intact, "
           "addressed to the receiver and with the character sent. Lost by the receiver: frames intact on the "
           "line but not shown intact, and every frame shown intact but wrong; like the other shares, of the "
           "frames sent. The line keeps only its newest 4096 changes, fewer than a run makes: a recorder beside "
           "the receiver reads them every 20 ms, so the record holds the whole run. The literal sender's relative "
           "sleeps stretch its frames, often by more than half a bit at their end: the plain reader finds few of "
           "them intact, while the literal receiver, stretched alike, reads some anyway, so its column of losses "
           "says little. "
        << Unrecorded(results) << "\n\n";
    Table table{{"rate", "load", "design", "sent", "intact on the line", "intact", "shown damaged",
                 "of those: late sample", "of those: gap", "of those: raster", "lost", "shown intact but wrong",
                 "not intact", "lost by the receiver", "longest run not intact"},
                {}};
    // Rows are built here and not through AddConditions because the cells are text, a count
    // together with its rate, and some are dashes. Each condition gives three rows: ours, literal,
    // and their ratio.
    ForEachCondition([&](std::int32_t rate, bool loaded) {
        const std::vector<std::string> condition = ConditionCells(rate, loaded);
        const Outcomes& o = Of(results, rate, loaded, Design::Ours).outcomes;
        const Outcomes& l = Of(results, rate, loaded, Design::Literal).outcomes;
        table.rows.push_back(OutcomeRow(condition, Design::Ours, o));
        table.rows.push_back(OutcomeRow(condition, Design::Literal, l));
        table.rows.push_back(OutcomeRatio(condition, o, l));
    });
    table.Print(out);
}

// What the line carried for every frame of ours shown intact but wrong, or
// not at all: the cause is in the sender's calls and the line's changes.
void PrintOddFrames(std::ostream& out, const BenchResults& results) {
    out << "### Frames of ours shown intact but wrong, or not at all\n\n";
    // Decides between the closing blank line of a list and the word \"None.\", so the section is
    // never left empty under its heading.
    bool any = false;
    // No design is checked here, so the heading's \"of ours\" holds only as long as oddFrames is
    // filled for our transfers alone.
    for (const auto& [condition, result] : results.transfers) {
        for (const std::string& frame : result.oddFrames) {
            out << "- " << LoadName(std::get<1>(condition)) << ", " << frame << "\n";
            any = true;
        }
    }
    out << (any ? "\n" : "None.\n\n");
}

std::vector<double> StartFigures(const TransferResult& r) {
    const Summary s = Summarise(r.startUs);
    // A frame that began before the receiver was back is counted in backLate and must have no
    // entry in startUs, or it would count twice. With 190 start times and 10 such frames the total
    // is 200 and the share 5 %.
    const double frames = static_cast<double>(r.startUs.size()) + r.backLate;
    return {s.p50, s.p99, s.p999, 100.0 * Share(r.backLate, static_cast<int>(frames)),
            static_cast<double>(r.longestBackLate)};
}

void PrintStarts(std::ostream& out, const BenchResults& results) {
    out << "### Start detection (µs from the start edge to the receiver's notice)\n\n";
    Table table{{"rate", "load", "design", "p50", "p99", "p99.9",
                 "% of frames that started before the receiver was back", "longest run of such frames"},
                {}};
    AddConditions(table, results, [](const TransferResult& r, std::int32_t) { return StartFigures(r); });
    table.Print(out);
}

std::vector<double> SampleFigures(const TransferResult& r) {
    // A sorted copy, since the result is const and the quantiles are read from ordered values. The
    // low end is the telling one here: a small value means the sample fell just after the edge
    // that begins its bit, close to the level before it. That is why the table shows p1 where
    // others show p99.
    std::vector<double> lead = r.sampleLeadUs;
    std::sort(lead.begin(), lead.end());
    return {static_cast<double>(r.framesSampled), Quantile(lead, 0.01), Quantile(lead, 0.5),
            100.0 * Share(r.framesMisSampled, r.framesSampled)};
}

// Why frames arrive damaged although both ends are in step.
void PrintSamples(std::ostream& out, const BenchResults& results) {
    out << "### Where the receiver's samples fell (frames noticed with the receiver back in time; µs after the "
           "edge that begins the sampled bit)\n\n";
    Table table{
        {"rate", "load", "design", "frames", "p1", "median", "% of frames with a sample across a change of level"}, {}};
    AddConditions(table, results, [](const TransferResult& r, std::int32_t) { return SampleFigures(r); });
    table.Print(out);
}

void PrintIdleCpu(std::ostream& out, const BenchResults& results) {
    out << "### Receiver's processor use on an idle line (% of one core over " << Fixed(results.idleSeconds, 0)
        << " s)\n\n";
    Table table{{"backend", "ours", "literal", "ours / literal"},
                {{"virtual line", Fixed(results.idleCpuOurs, 2), Fixed(results.idleCpuLiteral, 2),
                  Ratio(results.idleCpuOurs, results.idleCpuLiteral)}}};
    // The literal design runs at ordinary priority anyway.
    if (results.idleCpuOrdinary) {
        table.rows.push_back({"virtual line" + results.ordinarySuffix, Fixed(*results.idleCpuOrdinary, 2),
                              Fixed(results.idleCpuLiteral, 2),
                              Ratio(*results.idleCpuOrdinary, results.idleCpuLiteral)});
    } else {
        table.rows.push_back({"virtual line, ordinary priority", "not measured (the run failed)", "–", "–"});
    }
    // Fixed text: nothing about a serial port is measured for this table, and the row only points
    // to where the figures are.
    table.rows.push_back({"serial port", "see emulated test", "see emulated test", "–"});
    table.Print(out);
    PrintGoal(out, {"line", "processor time of an idle station", "<=", 0.5, results.idleCpuOurs, "% of a core"});
    // The goal is printed only where there is a value, because reading an empty optional is
    // undefined. A failed run thus shows in the table above but has no goal line.
    if (results.idleCpuOrdinary) {
        PrintGoal(out, {"line", "processor time of an idle station" + results.ordinarySuffix, "<=", 0.5,
                        *results.idleCpuOrdinary, "% of a core"});
    }
}

std::vector<double> GoodputFigures(const TransferResult& r, std::int32_t rate) {
    // The time the text takes with its bits back to back: characters times bits per character
    // times the length of a bit, which is 1 ms at rate 1000 and 10 ms at rate 100. The division is
    // in floating point, so other rates keep their fraction.
    const double idealMs = static_cast<double>(kSampleText.size() * kZeichenBits) * (1000.0 / rate);
    const std::vector<double>& g = r.blockGoodput;
    // The block goodputs are shares, hence the factor 100. The worst is the smallest of them, and
    // the check for an empty list is needed because min_element then returns the end, which must
    // not be dereferenced.
    return {static_cast<double>(g.size()), Median(r.blockWallMs), idealMs, 100 * Median(g),
            g.empty() ? 0 : 100 * *std::min_element(g.begin(), g.end())};
}

void PrintGoodput(std::ostream& out, const BenchResults& results) {
    out << "### Goodput of the 122-character text\n\n";
    Table table{{"rate", "load", "design", "texts", "wall time median (ms)", "ideal (ms)", "goodput median (%)",
                 "goodput worst (%)"},
                {}};
    AddConditions(table, results, GoodputFigures);
    table.Print(out);
}

// One row of the table in PrintPriority, in the order of its headings. Losses are given as count
// and rate, so the two priorities can be compared even if they sent different numbers of frames.
std::vector<std::string> PriorityRow(const TransferResult& r, bool loaded, const std::string& priority) {
    const Summary edges = Summarise(r.edgeLateUs);
    const Summary starts = Summarise(r.startUs);
    const Outcomes& o = r.outcomes;
    return {LoadName(loaded),
            priority,
            std::to_string(o.sent),
            Fixed(edges.p50, 1),
            Fixed(edges.p99, 1),
            Fixed(edges.p999, 1),
            Fixed(edges.max, 1),
            CountAndRate(o.sent - o.intact, o.sent),
            CountAndRate(o.lostByReceiver, o.sent),
            Fixed(starts.p50, 1),
            Fixed(starts.p99, 1)};
}

// What allowing real-time priority buys: our code with and without it.
void PrintPriority(std::ostream& out, const BenchResults& results) {
    out << "### Ours with and without real-time priority (rate 1000, t = 1 ms; µs)\n\n";
    Table table{{"load", "priority", "sent", "edge median", "edge p99", "edge p99.9", "edge max", "not intact",
                 "lost by the receiver", "start p50", "start p99"},
                {}};
    for (const bool loaded : {false, true}) {
        // Where the workers got no real-time priority, the first row of each load is labelled so,
        // and both rows then describe ordinary priority; a difference between them says nothing
        // about what real-time priority buys.
        const std::string granted = results.realTime ? results.priorityWay : "ordinary (not granted)";
        table.rows.push_back(PriorityRow(Of(results, 1000, loaded, Design::Ours), loaded, granted));
        table.rows.push_back(PriorityRow(Of(results, 1000, loaded, Design::OursOrdinary), loaded, "ordinary"));
    }
    table.Print(out);
}

void PrintPauses(std::ostream& out, const BenchResults& results) {
    std::vector<double> ms;
    for (const LateEdge& p : results.pauses) {
        // From the missed deadline to the wake-up. The probe sets its next deadline from the
        // wake-up after each entry, so the spans of one processor do not overlap and may be added
        // up.
        ms.push_back(std::chrono::duration<double, std::milli>(p.came - p.due).count());
    }
    const Summary s = Summarise(ms);
    double total = 0;
    for (const double m : ms) {
        total += m;
    }
    // Processor-minutes, not minutes of the clock: 120 s on 8 processors are 16, so 8 late
    // wake-ups come to 0.5 a minute and processor. It can be 0 when nothing was watched, which the
    // rate below checks for.
    const double minutes = results.watchedSeconds * results.cpus / 60;
    out << "Machine pauses seen by the witness threads (one pinned to each of the " << results.cpus
        << " processors, 1 ms deadlines, prepared like the workers) during the " << Fixed(results.watchedSeconds, 0)
        << " s of transfers: " << s.n << " wake-ups more than 0.5 ms late ("
        << Fixed(minutes > 0 ? static_cast<double>(s.n) / minutes : 0, 1) << " a minute and processor), median "
        << Fixed(s.p50, 2) << " ms, p99 " << Fixed(s.p99, 2) << " ms, longest " << Fixed(s.max, 2) << " ms; "
        << Fixed(total / 1000 / std::max(1.0, results.watchedSeconds * results.cpus) * 100, 2)
        << " % of the processors' time.\n\n";
}

void PrintFailures(std::ostream& out, const BenchResults& results) {
    // Walks the map and not ForEachCondition, so failures at ordinary priority are named too.
    // Where every run completed it prints nothing, not even a heading.
    for (const auto& [condition, result] : results.transfers) {
        if (result.failedRuns > 0) {
            out << "**" << result.failedRuns << " transfer(s) at rate " << std::get<0>(condition) << ", "
                << LoadName(std::get<1>(condition)) << ", " << Name(std::get<2>(condition))
                << " did not complete and are left out.**\n\n";
        }
    }
}

// Everything sent and not shown intact, whatever became of it: 198 intact of 200 sent gives 1 %.
// Where nothing was sent the result is 0.
double NotIntactPercent(const BenchResults& results, std::int32_t rate, bool loaded, Design design) {
    const Outcomes& o = Of(results, rate, loaded, design).outcomes;
    return 100.0 * Share(o.sent - o.intact, o.sent);
}

// Divided by the frames sent, not by those intact on the line, so it has the same base as
// NotIntactPercent and PrintGoals can hold both against one limit.
double LostByReceiverPercent(const BenchResults& results, std::int32_t rate, bool loaded, Design design) {
    const Outcomes& o = Of(results, rate, loaded, design).outcomes;
    return 100.0 * Share(o.lostByReceiver, o.sent);
}

// Over every transfer of `design`.
Outcomes InTotal(const BenchResults& results, Design design) {
    // Only the three fields below are filled in; the others, such as sent, keep their defaults, so
    // no share may be computed from this total. The longest run is the maximum and not a sum,
    // because a run does not continue from one transfer into the next: runs of 2 and 3 give 3.
    Outcomes total;
    for (const auto& [condition, result] : results.transfers) {
        if (std::get<2>(condition) == design) {
            total.wrong += result.outcomes.wrong;
            total.lost += result.outcomes.lost;
            total.longestRun = std::max(total.longestRun, result.outcomes.longestRun);
        }
    }
    return total;
}

void PrintGoals(std::ostream& out, const BenchResults& results) {
    // One goal condition, with its limit in percent of the frames sent. Conditions missing from
    // the list below, such as rate 500 under load, appear in the tables but are held to no limit.
    struct Limit {
        std::int32_t rate;
        bool loaded;
        Design design;
        double percent;
    };
    // Most users run without real-time priority: the receiver keeps its goal there too.
    for (const Limit& l : {Limit{1000, false, Design::Ours, 0.5}, Limit{1000, true, Design::Ours, 1},
                           Limit{500, false, Design::Ours, 2}, Limit{100, false, Design::Ours, 0.5},
                           Limit{1000, false, Design::OursOrdinary, 2}, Limit{1000, true, Design::OursOrdinary, 5}}) {
        // The priority is added to the name because rate 1000 appears in the list at both
        // priorities, and the goal lines would otherwise read alike with different limits.
        const std::string condition = " at rate " + std::to_string(l.rate) + ", " + LoadName(l.loaded) +
                                      (l.design == Design::OursOrdinary ? ", ordinary priority" : "");
        PrintGoal(out, {"receiver", "not intact" + condition, "<=", l.percent,
                        NotIntactPercent(results, l.rate, l.loaded, l.design), "%"});
        // Beside it, what is left once the frames spoilt on the line are set apart.
        PrintGoal(out, {"receiver", "receiver's own loss" + condition, "<=", l.percent,
                        LostByReceiverPercent(results, l.rate, l.loaded, l.design), "%"});
    }
    // Silent corruption counts at any priority; the runs of damage are the
    // receiver's goal as the program runs, with the priority it asks for.
    const Outcomes ours = InTotal(results, Design::Ours);
    const Outcomes ordinary = InTotal(results, Design::OursOrdinary);
    // Both priorities are added together and the limit is 0, so a single wrong character in any
    // transfer of ours exceeds it.
    PrintGoal(out, {"receiver", "shown intact but wrong, whole run", "=", 0,
                    static_cast<double>(ours.wrong + ordinary.wrong), "characters"});
    PrintGoal(out, {"receiver", "frames that vanished (sent, neither shown intact nor \"~\"), whole run", "=", 0,
                    static_cast<double>(ours.lost + ordinary.lost), "frames"});
    PrintGoal(out, {"receiver", "longest run of characters not intact, priority as granted", "<=", 2,
                    static_cast<double>(ours.longestRun), "characters"});
    // Passed without a limit, unlike the run above it: the figure is stated for the reader but not
    // held to a goal.
    PrintReported(out, "receiver", "longest run of characters not intact, workers at ordinary priority",
                  ordinary.longestRun, "characters");
}

}  // namespace

void PrintReport(std::ostream& out, const BenchResults& results) {
    out << "Workers' priority: " << results.priorityWay << ". Literal threads run at ordinary priority.\n\n";
    // Comes before the tables, so the reader knows which conditions are short of runs before
    // reading their figures.
    PrintFailures(out, results);
    PrintEdges(out, results);
    PrintPauses(out, results);
    PrintOutcomes(out, results);
    PrintOddFrames(out, results);
    PrintStarts(out, results);
    PrintSamples(out, results);
    PrintIdleCpu(out, results);
    PrintGoodput(out, results);
    PrintPriority(out, results);
    PrintGoals(out, results);
    PrintJoins(out);
}

void WritePlotData(const std::string& dir, const BenchResults& results) {
    for (const auto& [condition, result] : results.transfers) {
        // A sorted copy, because the quantiles are read from ordered values and the results stay
        // untouched.
        std::vector<double> sorted = result.edgeLateUs;
        std::sort(sorted.begin(), sorted.end());
        // One file for each entry of the map, named by rate, load and design, for example starting
        // with edges-1000-idle. The stream does not create directories, so the directory must
        // already exist. A result without edges leaves an empty file, since the loop below then
        // writes no points.
        std::ofstream file(dir + "/edges-" + std::to_string(std::get<0>(condition)) + "-" +
                           LoadName(std::get<1>(condition)) + "-" + Name(std::get<2>(condition)) + ".dat");
        // Evenly spaced on a log scale of the share still to come, so the
        // tail that decides about errors is drawn as finely as the middle.
        constexpr int kPerDecade = 40;
        // With 40 steps a decade over five decades this gives 201 points. At i = 0 the share still
        // to come is 1, at 40 it is 0.1 (p90), at 80 it is 0.01 (p99) and at 200 it is 0.00001
        // (p99.999). Each line holds the lateness in µs, then that share.
        for (int i = 0; i <= 5 * kPerDecade && !sorted.empty(); ++i) {
            const double later = std::pow(10.0, -static_cast<double>(i) / kPerDecade);
            file << Quantile(sorted, 1 - later) << ' ' << later << '\n';
        }
    }
}

}  // namespace linkwart::bench
