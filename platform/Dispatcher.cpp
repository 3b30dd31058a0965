#include "Dispatcher.h"

#include <atomic>

namespace linkwart {
namespace {
std::atomic<MainThreadDispatcher*> installed{nullptr};
}

void SetMainThreadDispatcher(MainThreadDispatcher* dispatcher) { installed.store(dispatcher); }

MainThreadDispatcher* CurrentMainThreadDispatcher() { return installed.load(); }

}  // namespace linkwart
