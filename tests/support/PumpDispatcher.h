#pragma once

#include "Dispatcher.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace linkwart::test {

// The test's own thread as the main thread: workers' notifications wait in
// a queue until the test pumps them, as a window's event loop would run
// them. Installed for its lifetime.
class PumpDispatcher final : public MainThreadDispatcher {
public:
    PumpDispatcher();
    ~PumpDispatcher() override;
    PumpDispatcher(const PumpDispatcher&) = delete;
    PumpDispatcher& operator=(const PumpDispatcher&) = delete;

    void RunOnMainThread(const TThreadMethod& method) override;
    void PostToMainThread(const TThreadMethod& method) override;

    // Runs what was posted, on the calling thread, until `condition` holds
    // (checked after each method) or `timeout` has passed; returns whether it holds.
    bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
    // Runs what arrives for `duration`.
    void PumpFor(std::chrono::milliseconds duration);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<TThreadMethod> queue_;
};

}  // namespace linkwart::test
