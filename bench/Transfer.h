#pragma once

#include "Clock.h"
#include "Design.h"
#include "Station.h"
#include "WaveLine.h"

#include <optional>
#include <string>
#include <vector>

namespace linkwart::bench {

// Frames a receiver showed damaged although their check value matched.
struct RuleCounts {
    int lateSample = 0;  // a sample may have read a neighbouring bit
    int gap = 0;         // the line was not at rest in the gap
    int raster = 0;      // the line changed off the bit raster
};

// One frame as the receiver reported it.
struct Reception {
    Clock::Time shown{};                 // when its text was handed on
    std::optional<Clock::Time> noticed;  // when the receiver first saw the line high for it
    std::string text;                    // what the window would show
    std::vector<Clock::Time> samples;    // when it read the line for each frame bit
};

// Both ends of one transfer, timed on the one monotonic clock both
// processes share.
struct TransferRun {
    Design design = Design::Ours;
    std::int32_t rate = 1000;
    std::string text;
    StationEdges sent;
    std::vector<Reception> received;
    bool ok = false;  // the station ran to its end
    RuleCounts rules{};
    // The line itself over the whole transfer, from its record of changes;
    // none where the record missed a change.
    std::optional<test::Waveform> line;
};

// Sends BenchText(count) from a station process to a receiver of the same
// design in this process, over the virtual line `line`, which nothing else uses.
TransferRun RunTransfer(Design design, std::int32_t rate, int count, const std::string& line,
                        const std::string& workDir);

}  // namespace linkwart::bench
