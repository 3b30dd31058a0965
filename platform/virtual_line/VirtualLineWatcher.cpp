/*
 * Reports the level changes recorded on a shared line since the watcher was opened, and the line's
 * level now. Open maps the line and hands the mapping to the watcher, which keeps its own reading
 * position in the ring. Each read first notes the line's change counter, and a wait then sleeps
 * only while the counter still has that value. Contents found broken are marked on the mapping,
 * where Error() picks them up.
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

    std::uint64_t ReadChanges(std::vector<TPegelwechsel>& out) override {
        // Noted before the ring is read, so that a change arriving during the read is not slept
        // through: with 7 noted and the counter at 8 by the end, the next wait returns at once.
        seenChanges_.store(line_->changes.load());
        if (mapped_->Gone() != 0 || !NewestIsReadable()) {
            return 0;
        }
        ReleaseTheDead();
        bool broken = false;
        const std::uint64_t lost = vline::ReadFrom(line_, next_, out, broken);
        if (broken) {
            mapped_->MarkBroken();
        }
        return lost;
    }

    bool Level() override {
        seenChanges_.store(line_->changes.load());
        TPegelwechsel newest;
        return mapped_->Gone() == 0 && NewestIsReadable(&newest) && newest.Pegel;
    }

    int Error() override { return mapped_->Gone(); }

    void WaitForChange(std::chrono::nanoseconds timeout) override {
        // A cancel that came before the wait skips it once; a later one moves the counter off the
        // noted value, which ends the wait.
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
    // A station killed while it drove 1 would hold the line there until
    // another station looks; with only watchers left, this one clears its
    // drive as a station would, in a turn of its own in the ring lock.
    void ReleaseTheDead() {
        const std::uint64_t dead = vline::DeadDrivers(line_, mapped_->Fd(), 0);
        if (dead == 0) {
            return;
        }
        // Without a slot nothing is cleared here, and the read goes on all the same.
        const int slot = vline::BorrowSlot(mapped_->Fd());
        if (slot < 0) {
            return;
        }
        vline::ForgetStaleLock(line_, slot);
        if (vline::UpdateDrive(line_, mapped_->Fd(), slot, dead, 0) == vline::Update::kBroken) {
            mapped_->MarkBroken();
        }
        vline::ReturnSlot(mapped_->Fd(), slot);
    }

    bool NewestIsReadable(TPegelwechsel* newest = nullptr) {
        TPegelwechsel read;
        const vline::Newest found = vline::FindNewest(line_, newest != nullptr ? *newest : read);
        if (found == vline::Newest::kBroken) {
            mapped_->MarkBroken();
        }
        // An empty ring counts as readable, with the level at 0.
        if (found == vline::Newest::kEmpty && newest != nullptr) {
            newest->Pegel = false;
        }
        return found != vline::Newest::kBroken;
    }

    // Stays declared before line_ and next_, which are initialised through it.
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
