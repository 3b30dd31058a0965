#pragma once

#include "Clock.h"
#include "Design.h"
#include "TimedNet.h"

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace linkwart::bench {

// The sending station runs in a process of its own, as a second PC would:
// this program started again with the first argument "station".
struct StationJob {
    Design design = Design::Ours;
    std::int32_t rate = 1000;
    int count = 0;
    std::string line;
    std::string edgesFile;  // where the station leaves its edge times
};

// Address of the sending station and of the receiving one.
inline constexpr std::uint8_t kSenderAdr = 7;
inline constexpr std::uint8_t kReceiverAdr = 3;

// What the station left: the time of every line call (22 a frame) and the
// time its sender was done.
struct StationEdges {
    std::vector<LineWrite> writes;
    Clock::Time end{};
};

// In the station process: sends BenchText(count) and writes the edges file.
int RunStation(int argc, char** argv);

// In the measuring process.
pid_t StartStation(const StationJob& job);
bool StationSucceeded(pid_t station);
StationEdges ReadEdges(const std::string& file);

}  // namespace linkwart::bench
