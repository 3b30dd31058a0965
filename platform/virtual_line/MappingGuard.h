#pragma once

#include <cstddef>

namespace linkwart {

// A shared mapping whose file may be truncated by someone else while it is
// mapped. Touching a page the file no longer covers raises SIGBUS; within a
// guarded range the process survives instead: the whole range is replaced by
// private zero pages and counts as lost. The owner asks `Lost()` and treats
// the memory as meaningless from then on.
class MappingGuard {
public:
    MappingGuard(void* start, std::size_t length);
    ~MappingGuard();
    MappingGuard(const MappingGuard&) = delete;
    MappingGuard& operator=(const MappingGuard&) = delete;

    bool Lost() const;

private:
    int entry_;  // index in the process's table of guarded ranges, -1 when it is full
};

}  // namespace linkwart
