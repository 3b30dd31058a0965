#include "RealTimePriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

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
    TakeShortTimeSlice();
    return PriorityWay::Ordinary;
}

namespace {

// The shortest slice the kernel grants; a bit edge at rate 1000 has 500 us of room.
constexpr std::uint64_t kKurzeScheibeNs = 100'000;

// The kernel's sched_attr in its first form (48 bytes, which every kernel
// since 3.14 takes); the C library of Debian 12 has no wrapper for it, and
// the kernel's header clashes with <sched.h>.
struct SchedAttr {
    std::uint32_t size = sizeof(SchedAttr);
    std::uint32_t policy = 0;
    std::uint64_t flags = 0;
    std::int32_t nice = 0;
    std::uint32_t priority = 0;
    std::uint64_t runtime = 0;
    std::uint64_t deadline = 0;
    std::uint64_t period = 0;
};
static_assert(sizeof(SchedAttr) == 48);

}  // namespace

bool TakeShortTimeSlice() {
    SchedAttr attr;
    attr.policy = SCHED_OTHER;
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    if (nice == -1 && errno != 0) {
        return false;
    }
    attr.nice = nice;
    attr.runtime = kKurzeScheibeNs;
    return syscall(SYS_sched_setattr, 0, &attr, 0U) == 0;
}

std::uint64_t TimeSliceNs() {
    SchedAttr attr;
    if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0U) != 0 || attr.policy != SCHED_OTHER) {
        return 0;
    }
    return attr.runtime;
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
