#pragma once

namespace linkwart {

// How a worker got its priority.
enum class PriorityWay {
    Direct,    // SCHED_FIFO, allowed to this program or user
    Rtkit,     // real-time priority granted by rtkit over D-Bus
    Ordinary,  // neither: the thread stays at ordinary priority
};

// Gives the calling thread the lowest real-time priority: first asked for
// directly, then through rtkit, else it silently stays at ordinary priority.
PriorityWay TakeRealTimePriority();

// The calling thread runs at a real-time priority (SCHED_FIFO or SCHED_RR).
bool RunsAtRealTimePriority();

// For the user and the benchmark: which way, in a few words.
const char* Describe(PriorityWay way);

}  // namespace linkwart
