#pragma once

#include <chrono>

namespace linkwart {

// Lets the other hardware thread of the core run while this one spins.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Keeps processor `cpu` from halting until `until` (CLOCK_MONOTONIC): a
// processor that halts because it has nothing to do may wake later than a
// bit edge allows (a deep sleep state, a virtual machine's host).
//
// One thread, at the lowest priority there is (SCHED_IDLE) and pinned to
// the processor named last, waits actively while a hold lasts. Every other
// thread of the machine takes that processor from it at once, so it only
// uses time nobody else wants. Between holds it waits blocked. Where the
// lowest priority cannot be had, nothing is kept: a spinning thread at
// ordinary priority would compete with real work.
void KeepProcessorAwakeUntil(int cpu, std::chrono::nanoseconds until);

// Ends any hold at once.
void LetProcessorSleep();

}  // namespace linkwart
