#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Clock.h"
#include "VirtualLine.h"

namespace linkwart {

// Watches the CTS input of a serial device by reading it at a fixed
// interval. It never drives the line and leaves the port's settings alone;
// it takes no exclusive hold, so a device that a station holds exclusively
// cannot be watched (wire a port of its own to the line instead).
//
// Linux raises RTS and DTR when a serial device is opened; the sampler clears
// both at once, so that a monitor wired to the line does not drive it.
//
// Threads: SampleUntil runs on one thread; Cancel may be called from any.
class CtsSampler {
public:
    // On failure returns nullptr and sets `error` (errno; ENOTTY for a
    // device without modem lines).
    static std::unique_ptr<CtsSampler> Open(const std::string& path, std::chrono::nanoseconds interval, int& error);
    ~CtsSampler();
    CtsSampler(const CtsSampler&) = delete;
    CtsSampler& operator=(const CtsSampler&) = delete;

    // The level of the last read (the one at opening, at first).
    bool Level() const { return level_; }

    // Reads CTS every interval until SystemClock() reaches `until` or
    // Cancel is called, appending every change with the time of the read that
    // saw it. Returns the errno that ended it early, or 0.
    int SampleUntil(std::chrono::nanoseconds until, std::vector<LineChange>& out);

    // Makes a SampleUntil in progress return within one interval.
    void Cancel();

    std::chrono::nanoseconds Interval() const { return interval_; }

private:
    CtsSampler(int fd, std::chrono::nanoseconds interval, bool level);

    int fd_;
    std::chrono::nanoseconds interval_;
    bool level_;
    std::atomic<bool> cancelled_{false};
};

}  // namespace linkwart
