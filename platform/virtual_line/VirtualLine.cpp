#include "VirtualLine.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iostream>
#include <mutex>
#include <utility>

#include "Meldungen.h"
#include "VirtualLineFile.h"

namespace linkwart {
namespace {

using vline::MappedLine;
using vline::SharedLine;

class VirtualLinePort final : public ComPort {
public:
    VirtualLinePort(std::unique_ptr<MappedLine> mapped, int slot, std::string name)
        : mapped_(std::move(mapped)), line_(mapped_->Line()), slot_(slot), name_(std::move(name)) {}

    ~VirtualLinePort() override {
        if (gone_.load() == 0) {
            SetDrive(false);
        }
    }

    VirtualLinePort(const VirtualLinePort&) = delete;
    VirtualLinePort& operator=(const VirtualLinePort&) = delete;

    bool SetOutput(PortOutput function) override {
        if (!Intact()) {
            return false;
        }
        if (function != PortOutput::ClearDtr) {
            SetDrive(function == PortOutput::SetRts);
        }
        return Intact();
    }

    bool ReadModemStatus(std::uint32_t& status) override {
        if (!Intact()) {
            return false;
        }
        seenChanges_.store(line_->changes.load());
        SetRightWhatNobodyDrives();
        TPegelwechsel newest;
        const vline::Newest found = vline::FindNewest(line_, newest);
        if (found == vline::Newest::kBroken) {
            mapped_->MarkBroken();
        }
        const bool known = found == vline::Newest::kFound;
        lastChangeNs_.store(known ? newest.ZeitNs : kUnknown);
        if (!Intact()) {
            return false;
        }
        status = known && newest.Pegel ? kCtsBit : 0;
        return true;
    }

    bool PeekInput(std::uint32_t& status, std::optional<std::chrono::nanoseconds>& since) override {
        since.reset();
        TPegelwechsel newest;
        const bool known = Intact() && vline::ReadNewest(line_, newest);
        if (!Intact()) {
            return false;
        }
        // A line that never changed has rested since long before anyone looked.
        since = std::chrono::nanoseconds{known ? newest.ZeitNs : 0};
        status = known && newest.Pegel ? kCtsBit : 0;
        return true;
    }

    // The ring reaches back thousands of changes: a reader held up for a
    // while loses nothing. The first read starts from the newest entry, so
    // the reader knows how long the level it finds has held.
    ChangeRecord ReadChanges(std::vector<TPegelwechsel>& out) override {
        if (!Intact()) {
            return {0, 0, errno};
        }
        seenChanges_.store(line_->changes.load());
        SetRightWhatNobodyDrives();
        ChangeRecord record{0, vline::MonotonicNs() - kPublishingMargin.count(), 0};
        bool broken = false;
        if (!reading_) {
            reading_ = true;
            next_ = line_->recorded.load(std::memory_order_acquire);
            TPegelwechsel newest;
            const vline::Newest found = vline::FindNewest(line_, newest);
            const bool known = found == vline::Newest::kFound;
            out.push_back({known ? newest.ZeitNs : 0, known && newest.Pegel});  // never changed: at rest since ever
            broken = found == vline::Newest::kBroken;
        }
        if (!broken) {
            record.lost = vline::ReadFrom(line_, next_, out, broken);
        }
        if (broken) {
            mapped_->MarkBroken();
        }
        if (!out.empty()) {
            record.knownUpToNs = std::max(record.knownUpToNs, out.back().ZeitNs);
        }
        if (!Intact()) {
            return {0, 0, errno};
        }
        // Almost every read finds nothing to tell: no lock for those.
        if (noticePending_.exchange(false)) {
            std::lock_guard<std::mutex> take(noticeLock_);
            record.notice = std::exchange(notice_, {});
        }
        return record;
    }

    bool RecordsChanges() const override { return true; }

    // Every drive change wakes the waiters where the system lets other
    // processes wake them; elsewhere they look again every `pollInterval`.
    void WaitForInputChange(std::chrono::nanoseconds timeout, std::chrono::nanoseconds pollInterval) override {
        vline::WaitWhileUnchanged(line_, seenChanges_.load(), timeout.count(), pollInterval.count());
    }

    std::optional<std::chrono::nanoseconds> LastChangeTime() override {
        const std::int64_t time = lastChangeNs_.load();
        return time == kUnknown ? std::nullopt : std::optional<std::chrono::nanoseconds>(time);
    }

    // Counts as a change, so that a waiter about to sleep returns as well.
    // The other stations' waiters wake too; they read the line and wait again.
    void CancelWait() override { vline::AnnounceChange(line_); }

private:
    static constexpr std::int64_t kUnknown = -1;

    std::uint64_t OwnBit() const { return std::uint64_t{1} << slot_; }

    void SetDrive(bool level) {
        std::lock_guard<std::mutex> turn(driveLock_);
        drives_.store(level);
        UpdateDrive(level ? 0 : OwnBit(), level ? OwnBit() : 0);
    }

    // One thread of this station at a time takes the ring lock (driveLock_),
    // so a lock that names this station's slot was not taken by it.
    void UpdateDrive(std::uint64_t clear, std::uint64_t set) {
        if (vline::UpdateDrive(line_, mapped_->Fd(), slot_, clear, set) == vline::Update::kBroken) {
            mapped_->MarkBroken();
        }
    }

    // A 1 that no live station drives: the bits of stations that died, this
    // station's own bit set by another program's write while it drives 0,
    // and a newest entry of 1 with nobody driving (a writer that died
    // between the two, or a foreign write). The line goes back to 0 at once;
    // what was not a station's own doing is reported, once per kind.
    void SetRightWhatNobodyDrives() {
        ReleaseTheDead();
        if ((line_->driving.load() & OwnBit()) != 0 && !drives_.load()) {
            std::lock_guard<std::mutex> turn(driveLock_);
            if ((line_->driving.load() & OwnBit()) != 0 && !drives_.load()) {
                UpdateDrive(OwnBit(), 0);
                Report(foreignBitReported_, FremdGesetzterTreiber(name_));
            }
        }
        TPegelwechsel newest;
        if (line_->driving.load() == 0 && vline::ReadNewest(line_, newest) && newest.Pegel) {
            std::lock_guard<std::mutex> turn(driveLock_);
            if (vline::UpdateDrive(line_, mapped_->Fd(), slot_, 0, 0) == vline::Update::kRecorded) {
                Report(undrivenReported_, LeitungOhneTreiber(name_));
            }
        }
    }

    // Told on standard error, and to the reader with its next changes: the
    // thread that finds it must not wait for a window.
    void Report(std::atomic<bool>& reported, const std::string& text) {
        if (!reported.exchange(true)) {
            std::cerr << text << '\n';
            std::lock_guard<std::mutex> keep(noticeLock_);
            notice_ += (notice_.empty() ? "" : "\n") + text;
            noticePending_.store(true);
        }
    }

    // The drive of a station that died is cleared, so the line does not
    // stay at 1 after a crash.
    void ReleaseTheDead() {
        if (const std::uint64_t dead = vline::DeadDrivers(line_, mapped_->Fd(), OwnBit()); dead != 0) {
            std::lock_guard<std::mutex> turn(driveLock_);
            UpdateDrive(dead, 0);
        }
    }

    // Once the line is gone it stays gone for this port, and every call
    // fails with the reason in errno.
    bool Intact() {
        int gone = gone_.load();
        if (gone == 0) {
            gone = mapped_->Gone();
            int expected = 0;
            if (gone != 0 && gone_.compare_exchange_strong(expected, gone)) {
                StopDrivingWhatRemains();
            }
            gone = gone_.load();
        }
        errno = gone;
        return gone == 0;
    }

    // Stations still attached to a deleted object should not hear this one
    // hold the line at 1.
    void StopDrivingWhatRemains() {
        if (gone_.load() == EIDRM) {
            SetDrive(false);
        }
    }

    std::unique_ptr<MappedLine> mapped_;
    SharedLine* line_;
    int slot_;
    std::string name_;
    std::mutex driveLock_;
    std::atomic<bool> drives_{false};  // what this station last set
    std::atomic<bool> foreignBitReported_{false};
    std::atomic<bool> undrivenReported_{false};
    std::mutex noticeLock_;
    std::atomic<bool> noticePending_{false};
    std::string notice_;  // reported, not yet handed to the reader
    std::atomic<int> gone_{0};
    std::atomic<std::uint32_t> seenChanges_{0};
    std::atomic<std::int64_t> lastChangeNs_{kUnknown};
    bool reading_ = false;  // the reader's thread only, as next_
    std::uint64_t next_ = 0;
};

}  // namespace

OpenResult OpenVirtualLine(const std::string& name) {
    std::unique_ptr<MappedLine> mapped;
    if (const int error = MappedLine::Open(name, mapped); error != 0) {
        return {nullptr, error};
    }
    const int slot = vline::TakeFreeSlot(mapped->Fd());
    if (slot < 0) {
        return {nullptr, EBUSY};
    }
    vline::ForgetStaleLock(mapped->Line(), slot);
    // A crashed station of this slot may have left its drive set. A ring
    // found broken is repaired on the way: attaching again starts afresh,
    // unless its count can go no further.
    const std::uint64_t ownBit = std::uint64_t{1} << slot;
    if (vline::UpdateDrive(mapped->Line(), mapped->Fd(), slot, ownBit, 0, true) == vline::Update::kBroken) {
        return {nullptr, EIO};
    }
    return {std::make_unique<VirtualLinePort>(std::move(mapped), slot, name), 0};
}

}  // namespace linkwart
