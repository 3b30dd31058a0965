/*
 * Passes a method to the installed dispatcher, or runs it at once on the calling thread, before
 * returning, when none is installed; an empty method is dropped.
 */
#include "Dispatcher.h"

#include <atomic>

namespace linkwart {
namespace {
std::atomic<MainThreadDispatcher*> installed{nullptr};
}

void SetMainThreadDispatcher(MainThreadDispatcher* dispatcher) { installed.store(dispatcher); }

MainThreadDispatcher* CurrentMainThreadDispatcher() { return installed.load(); }

void QueueOnMainThread(const TThreadMethod& method) {
    if (!method) {
        return;
    }
    if (MainThreadDispatcher* dispatcher = CurrentMainThreadDispatcher()) {
        dispatcher->PostToMainThread(method);
    } else {
        method();
    }
}

}  // namespace linkwart
