#include <algorithm>
#include <atomic>
#include <thread>

#include "Clock.h"
#include "VirtualLine.h"

namespace linkwart {
namespace {

std::int64_t Now() { return SystemClock().Now().count(); }

// A watcher of a virtual line behind the port contract, for reading only.
class VirtualLineWatchPort final : public ComPort {
public:
    // The starting level is taken when the port opens, as on a serial port:
    // a program that says it records once the port is open loses no change
    // that came before its first look. The time first: a change in between
    // is then handed out too, never lost.
    explicit VirtualLineWatchPort(std::unique_ptr<VirtualLineWatcher> line)
        : line_(std::move(line)), startNs_(Now()), startLevel_(line_->Level()) {}

    bool SetOutput(PortOutput) override { return false; }
    bool ReadModemStatus(std::uint32_t& status) override {
        status = line_->Level() ? kCtsBit : 0;
        return line_->Error() == 0;
    }
    bool RecordsChanges() const override { return true; }

    ChangeRecord ReadChanges(std::vector<TPegelwechsel>& out) override {
        const std::int64_t known = Now() - kPublishingMargin.count();
        if (!startHandedOut_) {
            if (const int error = line_->Error(); error != 0) {
                return {0, 0, error};  // not even the starting level is known
            }
            out.push_back({startNs_, startLevel_});
            startHandedOut_ = true;
        }
        read_.clear();
        const std::uint64_t lost = line_->ReadChanges(read_);
        std::int64_t latest = known;
        for (const TPegelwechsel& change : read_) {
            if (change.ZeitNs > startNs_) {  // older ones are in the starting level already
                out.push_back(change);
                latest = std::max(latest, change.ZeitNs);
            }
        }
        busy_ = !read_.empty();
        if (const int error = line_->Error(); error != 0) {
            // Known only as far as the last change read before the line broke.
            return {lost, read_.empty() ? 0 : std::max(startNs_, read_.back().ZeitNs), error};
        }
        return {lost, latest, 0};
    }

    // A busy line is looked at every kGather, an idle one wakes the reader
    // with its first change: one wake-up per several frames, none while idle.
    // Wake-ups, not reading, are what a look costs; the ring reaches back
    // seconds, so a few tens of milliseconds of gathering lose nothing.
    void WaitForInputChange(std::chrono::nanoseconds timeout, std::chrono::nanoseconds) override {
        const auto end = SystemClock().Now() + std::min<std::chrono::nanoseconds>(timeout, kGather);
        if (!busy_) {
            line_->WaitForChange(timeout);
        }
        if (!cancelled_.exchange(false)) {
            // A plain sleep: the moment does not matter, and no processor time may go into it.
            std::this_thread::sleep_for(end - SystemClock().Now());
        }
    }
    void CancelWait() override {
        cancelled_ = true;
        line_->CancelWait();
    }

private:
    static constexpr std::chrono::milliseconds kGather{25};

    std::unique_ptr<VirtualLineWatcher> line_;
    std::int64_t startNs_;
    bool startLevel_;
    bool startHandedOut_ = false;
    bool busy_ = false;
    std::atomic<bool> cancelled_{false};
    std::vector<TPegelwechsel> read_;
};

}  // namespace

std::unique_ptr<ComPort> OpenVirtualLineWatchPort(const std::string& name, int& error) {
    std::unique_ptr<VirtualLineWatcher> line = VirtualLineWatcher::Open(name, error);
    if (!line) {
        return nullptr;
    }
    return std::make_unique<VirtualLineWatchPort>(std::move(line));
}

}  // namespace linkwart
