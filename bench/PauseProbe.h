#pragma once

#include "Analysis.h"
#include "Clock.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace linkwart::bench {

// Witnesses for pauses that no code in this machine causes or can prevent:
// one thread pinned to each processor, prepared like our workers, that only
// sleeps to 1 ms deadlines and notes each wake-up later than kPause. An edge
// that came late on a processor while its witness was held up too was held
// up by the machine (the host not running that processor, or the kernel),
// not by its sender.
class PauseProbe {
public:
    static constexpr Clock::Time kPause = std::chrono::microseconds{500};

    PauseProbe();
    ~PauseProbe();
    PauseProbe(const PauseProbe&) = delete;
    PauseProbe& operator=(const PauseProbe&) = delete;

    std::vector<LateEdge> Pauses() const;
    // How long the witnesses watched, each processor counted once.
    Clock::Time Watched() const;

    // Whether the edge's processor was held up at some time between its due
    // time and its coming; any processor where the edge's is not known.
    static bool Overlaps(const std::vector<LateEdge>& pauses, const LateEdge& edge);

private:
    void Watch(int cpu);

    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<LateEdge> pauses_;
    Clock::Time begin_{};
    Clock::Time end_{};
    std::vector<std::thread> witnesses_;
};

}  // namespace linkwart::bench
