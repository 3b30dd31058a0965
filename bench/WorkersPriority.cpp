#include "WorkersPriority.h"

#include <cstdint>
#include <string>
#include <thread>

#include "RealTimePriority.h"

namespace linkwart::bench {

// On a thread of its own, so that the asking thread keeps its own priority.
GrantedPriority WorkersPriority() {
    GrantedPriority granted;
    std::thread([&] {
        const PriorityWay way = TakeRealTimePriority();
        granted.realTime = way != PriorityWay::Ordinary;
        granted.way = Describe(way);
        // At ordinary priority a short slice is what lets a worker run as it wakes.
        if (way == PriorityWay::Ordinary) {
            const std::uint64_t sliceNs = TimeSliceNs();
            granted.way += sliceNs > 0 ? ", time slice " + std::to_string(sliceNs / 1000) + " µs"
                                       : ", the kernel's usual time slice";
        }
    }).join();
    return granted;
}

// Where rtkit granted real-time priority all the same, the rows say so
// instead of passing for ordinary priority.
std::string OrdinaryRunSuffix() {
    const GrantedPriority priority = WorkersPriority();
    return priority.realTime ? ", ordinary priority wanted, " + priority.way + " granted" : ", ordinary priority";
}

}  // namespace linkwart::bench
