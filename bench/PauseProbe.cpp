#include "PauseProbe.h"

namespace linkwart::bench {

PauseProbe::PauseProbe() : thread_([this] { Watch(); }) {}

PauseProbe::~PauseProbe() {
    stop_.store(true);
    thread_.join();
}

void PauseProbe::Watch() {
    Clock& clock = SystemClock();
    clock.PrepareWorkerThread();
    Clock::Time due = clock.Now();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        begin_ = due;
    }
    while (!stop_.load()) {
        due += std::chrono::milliseconds{1};
        clock.SleepUntil(due);
        const Clock::Time woke = clock.Now();
        std::lock_guard<std::mutex> lock(mutex_);
        end_ = woke;
        if (woke - due > kPause) {
            pauses_.push_back({due, woke});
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
        if (p.due < edge.came && edge.due < p.came) {
            return true;
        }
    }
    return false;
}

}  // namespace linkwart::bench
