/*
 * Follows a virtual line by reading its ring of recorded level changes, starting from the count at
 * opening, so earlier changes are not reported. ReadChanges and Level both note the line's change
 * counter, and WaitForChange sleeps only while the counter still has that value, so a caller reads
 * first and then waits.
 */
#include <atomic>

#include "VirtualLine.h"
#include "VirtualLineFile.h"

namespace linkwart {
namespace {

using vline::MappedLine;
using vline::SharedLine;

class RingWatcher final : public VirtualLineWatcher {
public:
    explicit RingWatcher(std::unique_ptr<MappedLine> mapped)
        : mapped_(std::move(mapped)), line_(mapped_->Line()), next_(line_->recorded.load()) {
        seenChanges_.store(line_->changes.load());
    }

    std::uint64_t ReadChanges(std::vector<LineChange>& out) override {
        // Taken before the ring is read: a change that arrives in between makes the next wait
        // return at once instead of being slept through.
        seenChanges_.store(line_->changes.load());
        if (mapped_->Gone() != 0) {
            return 0;
        }
        return vline::ReadFrom(line_, next_, out);
    }

    bool Level() override {
        seenChanges_.store(line_->changes.load());
        vline::Recorded newest;
        return mapped_->Gone() == 0 && vline::ReadNewest(line_, newest) && newest.level;
    }

    void WaitForChange(std::chrono::nanoseconds timeout) override {
        // A cancel that came before the wait is used up here, and the sleep is skipped.
        if (!cancelled_.exchange(false)) {
            vline::WaitWhileUnchanged(line_, seenChanges_.load(), timeout.count());
        }
        cancelled_.store(false);
    }

    // Wakes every waiter of the line; the others read and wait again.
    void CancelWait() override {
        cancelled_.store(true);
        vline::AnnounceChange(line_);
    }

private:
    std::unique_ptr<MappedLine> mapped_;
    SharedLine* line_;
    std::uint64_t next_;
    std::atomic<std::uint32_t> seenChanges_{0};
    std::atomic<bool> cancelled_{false};
};

}  // namespace

std::unique_ptr<VirtualLineWatcher> VirtualLineWatcher::Open(const std::string& name, int& error) {
    std::unique_ptr<MappedLine> mapped;
    error = MappedLine::Open(name, mapped);
    if (error != 0) {
        return nullptr;
    }
    return std::make_unique<RingWatcher>(std::move(mapped));
}

}  // namespace linkwart
