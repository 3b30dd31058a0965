#pragma once

#include "Clock.h"

#include <atomic>

namespace linkwart {

// A clock for tests: time stands still until somebody sleeps, and sleeping
// moves time forward to the deadline at once. Safe to share between threads,
// but only one thread at a time should drive it for results to be exact.
class ManualClock final : public Clock {
public:
    explicit ManualClock(Time start = Time{0}) : now_(start.count()) {}

    Time Now() const override { return Time{now_.load()}; }

    void SleepUntil(Time deadline) override {
        auto current = now_.load();
        while (current < deadline.count() && !now_.compare_exchange_weak(current, deadline.count())) {
        }
    }

private:
    std::atomic<Time::rep> now_;
};

}  // namespace linkwart
