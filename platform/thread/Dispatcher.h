#pragma once

#include <functional>

namespace linkwart {

// A parameterless method bound to an object; empty means "nothing to call".
using TThreadMethod = std::function<void()>;

// Runs notifications of worker threads on the program's main thread.
// The window installs one backed by its event loop; tests install their own.
class MainThreadDispatcher {
public:
    virtual ~MainThreadDispatcher() = default;

    // Runs `method` on the main thread and returns after it has run, or after
    // the dispatcher has decided it never will (the main thread is shutting
    // down). Called from worker threads.
    virtual void RunOnMainThread(const TThreadMethod& method) = 0;

    // Runs `method` on the main thread later, in the order of posting, and
    // returns at once; a method posted while the main thread shuts down may
    // never run. Called from any thread. The default waits, which suits
    // dispatchers that run everything at once.
    virtual void PostToMainThread(const TThreadMethod& method) { RunOnMainThread(method); }
};

// The process's dispatcher. Without one, notifications run on the calling
// thread. Set it before the first worker starts.
void SetMainThreadDispatcher(MainThreadDispatcher* dispatcher);
MainThreadDispatcher* CurrentMainThreadDispatcher();

// RunOnMainThread and PostToMainThread of the process's dispatcher; without
// one, they run `method` on the calling thread.
void RunOnMainThreadAndWait(const TThreadMethod& method);
void QueueOnMainThread(const TThreadMethod& method);

}  // namespace linkwart
