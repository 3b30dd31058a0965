#pragma once

// Temporary: the watcher side of the virtual line's ring of changes, as
// agreed with the line layer, until that lands in VirtualLine.h. Attaching
// fails with ENOSYS until then.

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace linkwart {

struct LineChange {
    std::int64_t timeNs;  // CLOCK_MONOTONIC; `level` holds from here on
    bool level;
};

class VirtualLineWatcher {
public:
    static std::unique_ptr<VirtualLineWatcher> Open(const std::string&, int& error) {
        error = ENOSYS;
        return nullptr;
    }
    virtual ~VirtualLineWatcher() = default;
    virtual std::uint64_t ReadChanges(std::vector<LineChange>& out) = 0;
    virtual bool Level() = 0;
    virtual void WaitForChange(std::chrono::nanoseconds timeout) = 0;
    virtual void CancelWait() = 0;
};

}  // namespace linkwart
