#include <algorithm>

#include "Comm.h"
#include "CtsSampler.h"
#include "Geraetenamen.h"
#include "VirtualLine.h"
#include "uRahmen.h"

namespace linkwart {
namespace {

// Samples while its reader waits: the reads happen in WaitForInputChange,
// ReadChanges hands them out.
class SerialWatchPort final : public ComPort {
public:
    explicit SerialWatchPort(std::unique_ptr<CtsSampler> sampler)
        : sampler_(std::move(sampler)), pending_{{Now(), sampler_->Level()}}, knownUpTo_(Now()) {}

    bool SetOutput(PortOutput) override { return false; }
    bool ReadModemStatus(std::uint32_t& status) override {
        status = sampler_->Level() ? kCtsBit : 0;
        return error_ == 0;
    }
    void WaitForInputChange(std::chrono::nanoseconds timeout, std::chrono::nanoseconds) override {
        error_ = sampler_->SampleUntil(SystemClock().Now() + timeout, pending_);
        knownUpTo_ = std::max(knownUpTo_, sampler_->LastRead().count());
    }
    ChangeRecord ReadChanges(std::vector<TPegelwechsel>& out) override {
        out.insert(out.end(), pending_.begin(), pending_.end());
        pending_.clear();
        return {0, knownUpTo_, error_};
    }
    std::chrono::nanoseconds ChangeTimeResolution() const override { return sampler_->Interval(); }
    void CancelWait() override { sampler_->Cancel(); }

private:
    static std::int64_t Now() { return SystemClock().Now().count(); }

    std::unique_ptr<CtsSampler> sampler_;
    std::vector<TPegelwechsel> pending_;
    std::int64_t knownUpTo_;
    int error_ = 0;
};

// As often as a station's receiver reads a port that cannot tell of its
// changes while frames pass: an edge is dated within half of that. Two
// reads a bit once the line has rested a character's time: a start bit is
// then dated within a quarter bit, which the receiver's phase correction
// absorbs, at a quarter of the cost.
std::unique_ptr<ComPort> OpenSerialWatchPort(const std::string& path, std::chrono::nanoseconds bitTime, int& error) {
    const std::chrono::nanoseconds bit = std::max<std::chrono::nanoseconds>(bitTime, std::chrono::milliseconds{1});
    const CtsSampler::Plan plan{bit / kLesungenJeBit, bit / 2, bit * kZeichenBits};
    std::unique_ptr<CtsSampler> sampler = CtsSampler::Open(path, plan, error);
    if (!sampler) {
        return nullptr;
    }
    return std::make_unique<SerialWatchPort>(std::move(sampler));
}

}  // namespace

std::unique_ptr<ComPort> OpenWatchPort(const std::string& device, std::chrono::nanoseconds bitTime, int& error) {
    error = 0;
    if (IstVirtuelleLeitung(device)) {
        return OpenVirtualLineWatchPort(LeitungsName(device), error);
    }
    return OpenSerialWatchPort(device, bitTime, error);
}

}  // namespace linkwart
