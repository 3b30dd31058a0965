#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Clock.h"
#include "CtsReads.h"
#include "VirtualLine.h"

namespace linkwart {

// Watches the CTS input of a serial device by reading it at intervals: the
// short one while the line is busy, the long one once it has rested at 0 for
// `restBeforeIdle`, so that an idle line costs a fraction. A change is dated
// halfway between the read before it and the read that saw it, which is off
// by at most half an interval either way. It never drives the line and leaves the port's settings alone;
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
    struct Plan {
        std::chrono::nanoseconds busy, idle, restBeforeIdle;
    };
    static std::unique_ptr<CtsSampler> Open(const std::string& path, const Plan& plan, int& error);
    ~CtsSampler();
    CtsSampler(const CtsSampler&) = delete;
    CtsSampler& operator=(const CtsSampler&) = delete;

    // The level of the last read (the one at opening, at first).
    bool Level() const { return reads_.Level(); }

    // Reads CTS until SystemClock() reaches `until` or Cancel is called,
    // appending every change with its time. Returns the errno that ended it
    // early, or 0.
    int SampleUntil(std::chrono::nanoseconds until, std::vector<TPegelwechsel>& out);

    // Makes a SampleUntil in progress return within one interval.
    void Cancel();

    // When CTS was last read: the line is known up to here.
    std::chrono::nanoseconds LastRead() const { return std::chrono::nanoseconds{reads_.LastRead()}; }

    // The busy interval: how exactly a change within a frame is dated.
    std::chrono::nanoseconds Interval() const { return plan_.busy; }

private:
    CtsSampler(int fd, const Plan& plan, bool level);
    std::chrono::nanoseconds NextInterval(std::chrono::nanoseconds now) const;

    int fd_;
    Plan plan_;
    CtsReads reads_;
    std::atomic<bool> cancelled_{false};
};

}  // namespace linkwart
