/*
 * Runs one sleeping thread per processor and keeps a list of its late wake-ups, against which late
 * edges can be matched. The constructor starts the threads, they share the list and the end time
 * under one mutex, and the destructor stops and joins them.
 */
#include "PauseProbe.h"

#include <pthread.h>
#include <sched.h>

namespace linkwart::bench {

PauseProbe::PauseProbe() {
    // Set before the first witness starts, so Watch can move end_ forward from a valid time.
    begin_ = end_ = SystemClock().Now();
    const int cpus = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int cpu = 0; cpu < cpus; ++cpu) {
        witnesses_.emplace_back([this, cpu] { Watch(cpu); });
    }
}

PauseProbe::~PauseProbe() {
    stop_.store(true);
    for (std::thread& witness : witnesses_) {
        witness.join();
    }
}

void PauseProbe::Watch(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
    Clock& clock = SystemClock();
    clock.PrepareWorkerThread();
    Clock::Time due = clock.Now();
    while (!stop_.load()) {
        due += std::chrono::milliseconds{1};
        clock.SleepUntil(due);
        const Clock::Time woke = clock.Now();
        std::lock_guard<std::mutex> lock(mutex_);
        end_ = std::max(end_, woke);
        // Woken at 3.7 ms for a deadline of 3 ms, the witness notes 0.7 ms and next aims at 4.7
        // ms.
        if (woke - due > kPause) {
            pauses_.push_back({due, woke, cpu});
            due = woke;  // one pause is one entry, not one per missed tick
        }
    }
}

std::vector<LateEdge> PauseProbe::Pauses() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pauses_;
}

Clock::Time PauseProbe::Watched() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return end_ - begin_;
}

bool PauseProbe::Overlaps(const std::vector<LateEdge>& pauses, const LateEdge& edge) {
    for (const LateEdge& p : pauses) {
        // Strict comparisons: spans that merely touch do not overlap.
        if ((edge.cpu < 0 || p.cpu == edge.cpu) && p.due < edge.came && edge.due < p.came) {
            return true;
        }
    }
    return false;
}

}  // namespace linkwart::bench
