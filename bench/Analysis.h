#pragma once

#include <string>
#include <vector>

#include "Transfer.h"

namespace linkwart::bench {

// What became of the sent characters, each counted once, by the worst
// thing the window showed for it.
struct Outcomes {
    int sent = 0;
    int intact = 0;
    int damaged = 0;     // shown with "~"
    int lost = 0;        // nothing shown
    int wrong = 0;       // shown as if intact, but not what was sent
    RuleCounts rules;    // of the damaged: check value matched
    int longestRun = 0;  // the most characters in a row not intact: how long a disturbance lasted
    // Read from the line's record by a plain reader of the frame format:
    // frames that went over the line intact, addressed and with the
    // character as sent, whatever the sender's host did.
    int intactOnLine = 0;
    // Of those, the ones not shown intact, and every one shown intact but
    // wrong: what the receiver itself lost.
    int lostByReceiver = 0;
};

// An edge later than half a bit time: when it was due, when it came, and
// the processor it came on. Also a pause the witness on that processor saw.
struct LateEdge {
    Clock::Time due{};
    Clock::Time came{};
    int cpu = -1;
};

// Everything measured on transfers of one design, rate and load; several
// runs' results add up.
struct TransferResult {
    std::vector<double> edgeLateUs;      // every edge after the start bit, of every frame
    std::vector<double> lastEdgeLateUs;  // the edge that ends each frame
    std::vector<LateEdge> lateEdges;
    Outcomes outcomes;
    std::vector<double> startUs;       // start edge to its notice, receiver already waiting
    int backLate = 0;                  // frames whose start came before the receiver was back
    int longestBackLate = 0;           // the longest run of such frames: the receiver out of step
    std::vector<double> sampleLeadUs;  // from the edge that begins a sample's bit to the sample
    int framesSampled = 0;             // frames noticed with the receiver back in time
    int framesMisSampled = 0;          // of those, frames with a sample across a change of level
    std::vector<double> blockWallMs;
    std::vector<double> blockGoodput;  // intact share of a 122-character text times ideal / wall time
    int failedRuns = 0;
    int unrecordedRuns = 0;  // the line's record missed changes: every frame counts as intact on the line
    // Ours: each frame shown intact but wrong, or not at all, with what its
    // sender and the line did, to find the cause.
    std::vector<std::string> oddFrames;

    void Add(const TransferResult& more);
};

TransferResult Analyse(const TransferRun& run);

}  // namespace linkwart::bench
