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

    // A sender is about to keep time to bit edges `bitTime` apart until
    // `until` (a frame and the next start bit). The real clock holds a
    // latency request of the room its edges have, where the system lets it,
    // or keeps the one processor the sender runs on awake where its wake-ups
    // have often come later than that room, while that helps. The manual
    // clock keeps nothing.
    virtual void KeepTimeUntil(Time /*until*/, Time /*bitTime*/) {}

    // The sender's text is done: whatever KeepTimeUntil holds is let go.
    virtual void StopKeepingTime() {}

    // Called once on every worker thread before it runs, on that thread.
    virtual void PrepareWorkerThread() {}

    void Sleep(std::chrono::milliseconds duration) { SleepUntil(Now() + duration); }
};

// The real clock: CLOCK_MONOTONIC, absolute deadlines, the finest timer
// slack, and real-time priority for workers where the system permits it,
// directly or through rtkit. SleepUntil wakes shortly before the deadline and
// waits the rest actively, by a margin each thread learns from its own
// lateness (WakeMargin).
Clock& SystemClock();

}  // namespace linkwart
