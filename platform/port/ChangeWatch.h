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
// Some drivers refuse the wait, some USB adapters (and emulated UARTs in
// loopback) accept it and never answer: the first shows as a refusal, the
// second as changes the reader found without a wake. A watch is trusted with
// a reader's whole idle wait only once it has woken for a change the reader
// then found; until then, and again after a change it missed, the reader
// polls as before, so a silent driver costs no frame. Several missed changes
// in a row and it is given up.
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

    // What the reader's last read found: whether the input had changed, and
    // whether the watch had woken since the read before.
    void NoteRead(bool changed, bool woke);

    // How long the reader may sleep on the watch when it would wait up to
    // `timeout` and a port that cannot tell is looked at every `pollInterval`.
    std::chrono::nanoseconds Pause(std::chrono::nanoseconds timeout, std::chrono::nanoseconds pollInterval) const;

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
    bool trusted_ = false;  // the reader's thread only
    int missed_ = 0;        // changes in a row the watch did not wake for: the reader's thread only
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

}  // namespace linkwart
