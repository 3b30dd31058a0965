#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

namespace linkwart {

// Waits for an input's changes in the kernel on a thread of its own, so that
// a reader of an idle line sleeps until the line moves instead of looking
// every half bit. The kernel's wait (TIOCMIWAIT) has no timeout and no way to
// be broken off but a signal: the watch thread takes it, and a reader waits
// on the watch's count of changes with the timeout it needs.
//
// Some drivers refuse the wait, some USB adapters accept it and never answer:
// the first shows as a refusal, the second as a change the reader found
// without a wake (Silent); either way the watch is no longer usable and the
// reader polls as before.
class ChangeWatch {
public:
    // `Wait` blocks until the input changes and returns 0, or returns an
    // errno (EINTR when `Interrupt` broke it off). `Interrupt` breaks off a
    // Wait in progress on the given thread; it may come before the Wait
    // begins, and is then repeated.
    ChangeWatch(std::function<int()> Wait, std::function<void(std::thread&)> Interrupt);
    ~ChangeWatch();
    ChangeWatch(const ChangeWatch&) = delete;
    ChangeWatch& operator=(const ChangeWatch&) = delete;

    bool Usable() const { return usable_.load(); }
    // A change was read that the watch did not report.
    void Silent() { usable_.store(false); }

    // Changes reported so far (wraps). A reader keeps the value it last read.
    std::uint32_t Changes() const { return changes_.load(); }

    // Returns once Changes() differs from `seen`, after Cancel, or after `timeout`.
    void WaitFor(std::uint32_t seen, std::chrono::nanoseconds timeout);

    // When the first change since the last call was reported (CLOCK_MONOTONIC
    // nanoseconds): the change came just before.
    std::optional<std::int64_t> TakeFirstWake();

    // Wakes every WaitFor, now and later: the port is being closed.
    void Cancel();

private:
    void Run();
    void Bump();

    std::function<int()> wait_;
    std::function<void(std::thread&)> interrupt_;
    std::atomic<std::uint32_t> changes_{0};
    std::atomic<std::int64_t> firstWake_{0};
    std::atomic<bool> usable_{true};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

}  // namespace linkwart
