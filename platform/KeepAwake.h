#pragma once

#include <chrono>

namespace linkwart {

// Lets the other hardware thread of the core run while this one spins.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Keeps the processors this process may use from halting until `until`
// (CLOCK_MONOTONIC). A virtual machine's processor that halts because it
// has nothing to do wakes when its host gets round to it, often a
// millisecond or more after the timer fired: long enough to spoil a bit.
//
// One thread per processor, at the lowest priority there is (SCHED_IDLE),
// waits actively while there is something to keep. Every other thread of
// the machine takes its processor from it at once, so it only uses time
// nobody else wants. Between holds the threads wait blocked. Where the
// lowest priority cannot be had, nothing is kept: a spinning thread at
// ordinary priority would compete with real work.
void KeepProcessorsAwakeUntil(std::chrono::nanoseconds until);

// False in builds under ThreadSanitizer, which puts a lock of its own behind
// every atomic operation: a worker would wait for it behind threads of the
// lowest priority. Those builds keep time without them, and hold nothing.
bool KeepAwakeAvailable();

}  // namespace linkwart
