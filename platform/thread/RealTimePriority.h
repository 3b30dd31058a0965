#pragma once

#include <cstdint>

namespace linkwart {

// How a worker got its priority.
enum class PriorityWay {
    Direct,    // SCHED_FIFO, allowed to this program or user
    Rtkit,     // real-time priority granted by rtkit over D-Bus
    Ordinary,  // neither: the thread stays at ordinary priority
};

// Gives the calling thread the lowest real-time priority: first asked for
// directly, then through rtkit, else it stays at ordinary priority with a
// short time slice (TakeShortTimeSlice).
PriorityWay TakeRealTimePriority();

// At ordinary priority a waking worker may wait for ordinary work to use up
// its time slice, about 3 ms: three bit times at rate 1000. Since Linux 6.12
// a thread may ask for a shorter slice, which lets it run as it wakes. Any
// user may ask; older kernels accept the request and ignore it. The thread's
// nice value stays. False where the request was refused.
bool TakeShortTimeSlice();

// The time slice the calling thread asked for, 0 where it asked for none or
// the kernel keeps none.
std::uint64_t TimeSliceNs();

// The calling thread runs at a real-time priority (SCHED_FIFO or SCHED_RR).
bool RunsAtRealTimePriority();

// For the user and the benchmark: which way, in a few words.
const char* Describe(PriorityWay way);

}  // namespace linkwart
