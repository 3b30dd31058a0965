#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "Dispatcher.h"

class QObject;

namespace linkwart {

// Runs the workers' notifications on the thread of Qt's event loop.
//
// A worker that calls RunOnMainThread waits until its method has run there.
// While the dispatcher is closed nothing runs: Close releases every
// worker still waiting, and later callers return at once. That is what a
// closing window needs, since its event loop will not run their methods.
//
// There is one instance for the whole process, and it is never destroyed:
// a worker that outlives its window may still call it.
class QtMainThreadDispatcher final : public MainThreadDispatcher {
public:
    static QtMainThreadDispatcher& Instance();

    // From now on methods run. Main thread, with a QCoreApplication.
    void Open();
    // Releases the waiting workers without running their methods; until the
    // next Open, callers return at once. Main thread.
    void Close();

    // Worker threads: waits until `method` has run on the main thread, or
    // until the dispatcher is closed. On the main thread: runs it at once.
    void RunOnMainThread(const TThreadMethod& method) override;
    // Any thread: `method` runs on the main thread later unless the
    // dispatcher is closed by then.
    void PostToMainThread(const TThreadMethod& method) override;

private:
    struct Job {
        TThreadMethod method;
        bool done = false;
    };

    QtMainThreadDispatcher() = default;
    // Runs the queued methods; posted to the main thread once per Job.
    void RunPending();
    // Queues `method` and posts its run; empty while closed.
    std::shared_ptr<Job> Enqueue(const TThreadMethod& method);
    bool IsMainThread();

    // Every hand-over between a worker and the main thread goes through this
    // mutex, so what a worker wrote before its notification is visible to the
    // notification (and to thread checkers that do not see inside Qt).
    std::mutex mutex_;
    std::condition_variable finished_;
    bool open_ = false;
    std::thread::id mainThread_;
    QObject* context_ = nullptr;  // lives on the main thread; never deleted
    std::deque<std::shared_ptr<Job>> queue_;
};

}  // namespace linkwart
