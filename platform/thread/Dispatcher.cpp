/*
 * Keeps the process's dispatcher in one atomic pointer. Both hand-over functions go through
 * ToMainThread and differ only in the virtual method they pass to it.
 */
#include "Dispatcher.h"

#include <atomic>

namespace linkwart {
namespace {
// Not owned: a dispatcher must outlive every call that may still load it.
std::atomic<MainThreadDispatcher*> installed{nullptr};
}

void SetMainThreadDispatcher(MainThreadDispatcher* dispatcher) { installed.store(dispatcher); }

MainThreadDispatcher* CurrentMainThreadDispatcher() { return installed.load(); }

namespace {

// Hands `method` to the installed dispatcher by `handOver`; without one it
// runs here.
void ToMainThread(const TThreadMethod& method, void (MainThreadDispatcher::*handOver)(const TThreadMethod&)) {
    if (!method) {
        return;
    }
    // Loaded once, so the pointer tested is the one called.
    if (MainThreadDispatcher* dispatcher = CurrentMainThreadDispatcher()) {
        (dispatcher->*handOver)(method);
    } else {
        method();
    }
}

}  // namespace

void RunOnMainThreadAndWait(const TThreadMethod& method) {
    ToMainThread(method, &MainThreadDispatcher::RunOnMainThread);
}

void QueueOnMainThread(const TThreadMethod& method) { ToMainThread(method, &MainThreadDispatcher::PostToMainThread); }

}  // namespace linkwart
