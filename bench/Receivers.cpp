/*
 * Runs either design's receiver on a timed line and collects every frame it reports, with its
 * times and samples. StartReceiver picks the class; both classes call Report on their own thread,
 * which appends under the mutex that Received takes for its copy.
 */
#include "Receivers.h"

#include "Literal.h"
#include "Station.h"
#include "mTEmpfaenger.h"

#include <atomic>
#include <thread>

namespace linkwart::bench {
namespace {

using namespace std::chrono_literals;

// Holds a worker that frees itself once terminated, so the pointer is cleared in Stop and a second
// Stop, from the destructor, does nothing.
class OurReceiver final : public Receiver {
public:
    OurReceiver(TimedNet& net, std::int32_t rate, Clock& clock) : Receiver(net), worker_(new TEmpfaenger(clock)) {
        worker_->SetBaud(rate);
        worker_->SetEAdr(kReceiverAdr);
        worker_->SetNetz(&net);
        net.SetLooksBeforeSamples(1);
        // Without a dispatcher the notification runs on the receiver's thread,
        // right after it showed the frame whose start it names.
        worker_->SetOnEmpfang(
            [this](const std::string& text, const TEmpfangenerRahmen&, const TDekodierterRahmen&) {
                Report(text, Clock::Time{worker_->RahmenstartNs()});
            });
        // Fetched before the worker runs and shared, so Stop can still wait on it when the worker
        // has freed itself.
        exit_ = worker_->ExitSignal();
        worker_->Resume();
    }
    ~OurReceiver() override { Stop(); }

    RuleCounts Rules() const override { return rules_; }

    void Stop() override {
        if (worker_ != nullptr) {
            // Read before Terminate, because the worker may be gone afterwards.
            rules_ = {static_cast<int>(worker_->SpaetVerworfen()), static_cast<int>(worker_->LueckeVerworfen()),
                      static_cast<int>(worker_->RasterVerworfen())};
            worker_->Terminate();
            exit_->WaitFor(10s);
            worker_ = nullptr;  // it frees itself
        }
    }

private:
    TEmpfaenger* worker_;
    RuleCounts rules_;
    std::shared_ptr<const ThreadExit> exit_;
};

// A plain thread: the straightforward design asks for no special priority.
class LiteralReceiver final : public Receiver {
public:
    LiteralReceiver(TimedNet& net, std::int32_t rate)
        : Receiver(net), worker_([this, rate] {
              LiteralReceive(net_, rate, kReceiverAdr, stop_, [this](const std::string& text) { Report(text); });
          }) {}
    ~LiteralReceiver() override { Stop(); }

    void Stop() override {
        stop_.store(true);
        if (worker_.joinable()) {
            worker_.join();
        }
    }

private:
    // Declared before worker_, so the flag is initialised before the thread that reads it starts.
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

}  // namespace

std::vector<Reception> Receiver::Received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

void Receiver::Report(const std::string& text, std::optional<Clock::Time> noticed) {
    // Taken before the lock, so waiting for a caller of Received does not count as the receiver's
    // delay.
    const Clock::Time shown = SystemClock().Now();
    std::lock_guard<std::mutex> lock(mutex_);
    const std::optional<Clock::Time> high = net_.TakeFirstHigh();
    received_.push_back({shown, noticed ? noticed : high, text, net_.TakeSamples()});
}

std::unique_ptr<Receiver> StartReceiver(Design design, TimedNet& net, std::int32_t rate) {
    if (design == Design::Literal) {
        return std::make_unique<LiteralReceiver>(net, rate);
    }
    return std::make_unique<OurReceiver>(net, rate, WorkerClock(design));
}

}  // namespace linkwart::bench
