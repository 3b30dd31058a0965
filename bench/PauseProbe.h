#pragma once

#include "Analysis.h"
#include "Clock.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace linkwart::bench {

// A witness for pauses that no code in this machine causes or can prevent:
// a thread prepared like our workers that only sleeps to 1 ms deadlines and
// notes each wake-up later than kPause. An edge that came late while the
// witness was also held up was held up by the machine, not by its sender.
class PauseProbe {
public:
    static constexpr Clock::Time kPause = std::chrono::microseconds{500};

    PauseProbe();
    ~PauseProbe();
    PauseProbe(const PauseProbe&) = delete;
    PauseProbe& operator=(const PauseProbe&) = delete;

    std::vector<LateEdge> Pauses() const;
    Clock::Time Watched() const;

    // Whether the witness was held up at some time between due and came.
    static bool Overlaps(const std::vector<LateEdge>& pauses, const LateEdge& edge);

private:
    void Watch();

    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<LateEdge> pauses_;
    Clock::Time begin_{};
    Clock::Time end_{};
    std::thread thread_;
};

}  // namespace linkwart::bench
