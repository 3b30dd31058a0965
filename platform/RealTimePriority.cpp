#include "RealTimePriority.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include "RtKit.h"

namespace linkwart {

// A real-time policy keeps ordinary load from delaying a bit edge; the
// workers only ever block between line operations, so it cannot starve the
// machine. The lowest real-time priority is enough to come before all
// ordinary work.
PriorityWay TakeRealTimePriority() {
    const int priority = sched_get_priority_min(SCHED_FIFO);
    sched_param param{};
    param.sched_priority = priority;
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0) {
        return PriorityWay::Direct;
    }
    if (MakeThreadRealtimeThroughRtkit(gettid(), priority) && RunsAtRealTimePriority()) {
        return PriorityWay::Rtkit;
    }
    return PriorityWay::Ordinary;
}

bool RunsAtRealTimePriority() {
    const int policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
    return policy == SCHED_FIFO || policy == SCHED_RR;
}

const char* Describe(PriorityWay way) {
    switch (way) {
        case PriorityWay::Direct:
            return "SCHED_FIFO, asked for directly";
        case PriorityWay::Rtkit:
            return "real-time through rtkit";
        case PriorityWay::Ordinary:
            break;
    }
    return "ordinary (neither SCHED_FIFO nor rtkit granted it)";
}

}  // namespace linkwart
