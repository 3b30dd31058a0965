/*
 * Runs a blocking wait on a thread of its own and turns its wakes into steps of a counter that
 * readers sleep on through a futex. NoteRead compares the wakes with what the reader found, and
 * Pause sets the length of the next sleep from that.
 */
#include "ChangeWatch.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "MonotonicTime.h"

namespace linkwart {
namespace {

void FutexWait(std::atomic<std::uint32_t>& word, std::uint32_t seen, std::chrono::nanoseconds timeout) {
    const timespec ts = ToTimespec(std::max(timeout, std::chrono::nanoseconds{0}));
    // The kernel sleeps only while the word still equals `seen`, so a Bump between the caller's
    // look and this call is not slept through.
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, seen, &ts, nullptr, 0);
}

void FutexWakeAll(std::atomic<std::uint32_t>& word) {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

}  // namespace

ChangeWatch::ChangeWatch(std::function<int()> Wait, std::function<void(std::thread&)> Interrupt)
    : wait_(std::move(Wait)), interrupt_(std::move(Interrupt)), thread_([this] { Run(); }) {}

// The interrupt may land before the thread enters the kernel's wait, which
// would then block on: it is repeated until the thread has ended.
ChangeWatch::~ChangeWatch() {
    stop_.store(true);
    while (!ended_.load()) {
        interrupt_(thread_);
        std::this_thread::sleep_for(std::chrono::milliseconds{1});
    }
    thread_.join();
}

void ChangeWatch::Run() {
    while (!stop_.load()) {
        const int error = wait_();
        if (error == 0) {
            std::int64_t none = 0;
            // Keeps the earliest wake not yet taken; stored before the count moves, so the time is
            // there for a reader who sees the new count.
            firstWake_.compare_exchange_strong(none, MonotonicNow().count());
            Bump();
        } else if (error != EINTR) {
            usable_.store(false);  // refused: the reader polls
            Bump();
            break;
        }
    }
    ended_.store(true);
}

void ChangeWatch::NoteRead(bool changed, bool woke) {
    // One change missed alone may be a watch thread not yet scheduled.
    constexpr int kMissedInARow = 8;
    if (!changed) {
        return;
    }
    trusted_ = woke;
    missed_ = woke ? 0 : missed_ + 1;
    // The eighth miss in a row gives the watch up for good; a wake before that starts the count
    // again.
    if (missed_ >= kMissedInARow) {
        usable_.store(false);
    }
}

std::chrono::nanoseconds ChangeWatch::Pause(std::chrono::nanoseconds timeout,
                                            std::chrono::nanoseconds pollInterval) const {
    // With a timeout of 100 ms and a poll interval of 5 ms: 5 ms until trusted, then 100 ms.
    return trusted_ ? timeout : std::min(timeout, pollInterval);
}

void ChangeWatch::Bump() {
    changes_.fetch_add(1);
    FutexWakeAll(changes_);
}

void ChangeWatch::WaitFor(std::uint32_t seen, std::chrono::nanoseconds timeout) {
    if (!cancelled_.load()) {
        FutexWait(changes_, seen, timeout);
    }
}

std::optional<std::int64_t> ChangeWatch::TakeFirstWake() {
    const std::int64_t wake = firstWake_.exchange(0);
    return wake != 0 ? std::optional<std::int64_t>{wake} : std::nullopt;
}

void ChangeWatch::Cancel() {
    cancelled_.store(true);
    // Moving the count also ends a wait that passed the check of `cancelled_` but does not sleep
    // yet.
    Bump();
}

}  // namespace linkwart
