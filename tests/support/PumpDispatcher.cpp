/*
 * Queues methods from worker threads and runs them on the thread that calls PumpUntil. One mutex
 * guards the queue and the done flags. One condition variable wakes both the pump and the blocked
 * workers.
 */
#include "PumpDispatcher.h"

#include <memory>

namespace linkwart::test {

PumpDispatcher::PumpDispatcher() { SetMainThreadDispatcher(this); }

PumpDispatcher::~PumpDispatcher() { SetMainThreadDispatcher(nullptr); }

// Blocks until the pump has run the method, so a call from the pumping thread itself would wait
// for ever.
void PumpDispatcher::RunOnMainThread(const TThreadMethod& method) {
    const auto done = std::make_shared<bool>(false);
    std::unique_lock<std::mutex> lock(mutex_);
    queue_.push_back([this, done, method] {
        method();
        std::lock_guard<std::mutex> relock(mutex_);
        *done = true;
        changed_.notify_all();
    });
    changed_.notify_all();
    changed_.wait(lock, [&done] { return *done; });
}

void PumpDispatcher::PostToMainThread(const TThreadMethod& method) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(method);
    changed_.notify_all();
}

bool PumpDispatcher::PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The timeout counts only while the queue is empty: methods already waiting still run
        // after the deadline.
        if (!changed_.wait_until(lock, end, [this] { return !queue_.empty(); })) {
            return condition();
        }
        const TThreadMethod method = std::move(queue_.front());
        queue_.pop_front();
        // Unlocked because the method may post again, and the wrapper from RunOnMainThread takes
        // this mutex itself.
        lock.unlock();
        method();
    }
    return true;
}

void PumpDispatcher::PumpFor(std::chrono::milliseconds duration) {
    PumpUntil([] { return false; }, duration);
}

}  // namespace linkwart::test
