#pragma once

#include "Design.h"
#include "TimedNet.h"
#include "Transfer.h"

#include <memory>
#include <mutex>
#include <optional>

namespace linkwart::bench {

// A receiver of either design on a timed line, collecting what it reports.
class Receiver {
public:
    virtual ~Receiver() = default;
    // Ends the receiver; returns once it no longer touches the line.
    virtual void Stop() = 0;

    std::vector<Reception> Received();
    // Frames whose check value matched that the receiver showed damaged
    // because a sample came late, or because the gap was not at rest; valid
    // after Stop. The literal design has neither rule.
    virtual RuleCounts Rules() const { return {}; }

protected:
    explicit Receiver(TimedNet& net) : net_(net) {}
    // On the receiver's thread, once per frame; `noticed` where the receiver
    // names the frame's start itself, else when the line was first seen high.
    void Report(const std::string& text, std::optional<Clock::Time> noticed = std::nullopt);
    TimedNet& net_;

private:
    std::mutex mutex_;
    std::vector<Reception> received_;
};

std::unique_ptr<Receiver> StartReceiver(Design design, TimedNet& net, std::int32_t rate);

}  // namespace linkwart::bench
