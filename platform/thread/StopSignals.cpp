/*
 * Takes SIGINT and SIGTERM synchronously: they are blocked, stay pending, and sigtimedwait
 * collects them without a handler.
 */
#include "StopSignals.h"

#include <csignal>
#include <ctime>

#include "Clock.h"
#include "MonotonicTime.h"

namespace linkwart {
namespace {

sigset_t StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

void BlockStopSignals() {
    const sigset_t set = StopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

bool WaitForStopSignal(std::chrono::nanoseconds timeout) {
    const sigset_t set = StopSignals();
    const auto deadline = SystemClock().Now() + timeout;
    // Another signal's handler can interrupt the wait early; the loop then waits only for the
    // rest, such as 3 s after 7 of 10.
    for (auto left = timeout; left.count() > 0; left = deadline - SystemClock().Now()) {
        const timespec ts = ToTimespec(left);
        if (sigtimedwait(&set, nullptr, &ts) > 0) {
            return true;
        }
    }
    return false;
}

}  // namespace linkwart
