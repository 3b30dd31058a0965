#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comm.h"

namespace linkwart {

// Attaches to the virtual line NAME: a shared-memory object that every
// station of the same user on this machine can attach to, as if all were
// wired to one line. The level is 1 while any attached station drives 1, and
// every station reads that level, its own drive included. A station that
// exits or crashes stops driving. The line records every change of its level
// with the time it happened. Layout: docs/virtual-line.md.
//
// NAME: 1 to 100 characters of A-Z, a-z, 0-9, '_', '-', '.', not starting
// with '.'; other names fail with EINVAL. For the other errors see
// docs/virtual-line.md. A line that is deleted, truncated or overwritten
// while attached makes every later call of the port fail: errno EIDRM
// (deleted) or EIO (truncated, overwritten).
OpenResult OpenVirtualLine(const std::string& name);

// A writer takes the time of a change before it publishes it: a reader
// counts the line as known only up to this margin before now, so that a
// change still being published stays inside what is not yet known.
inline constexpr std::chrono::nanoseconds kPublishingMargin{200'000};

// The virtual line NAME as a port that only reads (OpenWatchPort): a
// VirtualLineWatcher behind the port contract.
std::unique_ptr<ComPort> OpenVirtualLineWatchPort(const std::string& name, int& error);

// Follows a virtual line's recorded changes without taking part in it.
// One thread reads; CancelWait may come from any thread.
class VirtualLineWatcher {
public:
    // Attaches without a slot and never drives. On failure returns nullptr and sets `error` (errno).
    static std::unique_ptr<VirtualLineWatcher> Open(const std::string& name, int& error);
    virtual ~VirtualLineWatcher() = default;
    // Appends every change recorded since the last call, oldest first. Returns how many changes were
    // lost because the ring overwrote them before this reader got to them (0 normally).
    virtual std::uint64_t ReadChanges(std::vector<TPegelwechsel>& out) = 0;
    virtual bool Level() = 0;  // the level now
    // 0 while the line is intact, else why it stopped: EIDRM deleted, EIO emptied, overwritten, or
    // holding values nobody should have put there (a count that goes back, a change in the future).
    // Nothing is read from it once this is not 0.
    virtual int Error() = 0;
    virtual void WaitForChange(std::chrono::nanoseconds timeout) = 0;  // blocks; returns on a change or timeout
    virtual void CancelWait() = 0;                                     // wakes a WaitForChange in progress
};

}  // namespace linkwart
