#include "Win32.h"

#include "RealTimePriority.h"
#include "WineHost.h"

namespace linkwart {

// THREAD_PRIORITY_TIME_CRITICAL comes before all ordinary work of a process
// of normal priority class, and every user may ask for it. The workers only
// ever block between line operations, so it cannot starve the machine.
PriorityWay TakeRealTimePriority() {
    const bool windows = SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL) != 0;
    const bool linux = wine::TakeLinuxRealTimePriority();
    return windows || linux ? PriorityWay::Direct : PriorityWay::Ordinary;
}

bool RunsAtRealTimePriority() { return GetThreadPriority(GetCurrentThread()) == THREAD_PRIORITY_TIME_CRITICAL; }

const char* Describe(PriorityWay way) {
    return way == PriorityWay::Ordinary ? "normal (Windows granted no THREAD_PRIORITY_TIME_CRITICAL)"
                                        : "THREAD_PRIORITY_TIME_CRITICAL";
}

}  // namespace linkwart
