#pragma once

#include <chrono>

namespace linkwart {

// The one source of time for the worker threads. Every sleep and wait of a
// worker goes through a Clock, so that tests can run the same code on a
// manual clock where sleeping advances time at once.
class Clock {
public:
    // Time since the clock's own epoch.
    using Time = std::chrono::nanoseconds;

    virtual ~Clock() = default;

    virtual Time Now() const = 0;

    // Returns once Now() >= deadline. Deadlines in the past return at once.
    virtual void SleepUntil(Time deadline) = 0;

    // A worker is about to keep time to its bit edges until `until`: where
    // this machine's processors have been seen to wake late, the clock keeps
    // them from halting until then. The manual clock has nothing to keep.
    virtual void StayAwakeUntil(Time /*until*/) {}

    // Called once on every worker thread before it runs, on that thread.
    virtual void PrepareWorkerThread() {}

    void Sleep(std::chrono::milliseconds duration) { SleepUntil(Now() + duration); }
};

// The real clock: CLOCK_MONOTONIC, absolute deadlines, the finest timer
// slack, and real-time priority for workers where the system permits it.
// SleepUntil wakes shortly before the deadline and waits the rest actively,
// by a margin each thread learns from its own lateness (WakeMargin). Once a
// wake-up came later than that margin can cover, it keeps the processors
// awake while a worker holds them (StayAwakeUntil), for some time after.
Clock& SystemClock();

}  // namespace linkwart
