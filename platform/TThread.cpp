/*
 * Runs Execute on a std::thread that exists from construction but waits at a gate until Resume or
 * the destructor opens it. startMutex_ guards started_ and cancelled_, of which at most one
 * becomes true. The exit signal is a shared object of its own, so a holder can still wait for the
 * end of a thread whose TThread has deleted itself.
 */
#include "TThread.h"

namespace linkwart {

bool ThreadExit::WaitFor(std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return ended_.wait_for(lock, timeout, [this] { return done_; });
}

bool ThreadExit::Ended() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_;
}

void ThreadExit::Signal() {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    ended_.notify_all();
}

TThread::TThread(bool CreateSuspended, Clock& clock)
    : clock_(clock), exit_(std::make_shared<ThreadExit>()), thread_([this] { Run(); }) {
    if (!CreateSuspended) {
        Resume();
    }
}

TThread::~TThread() {
    {
        // A thread that was never started is cancelled, so that the join below ends without
        // Execute having run.
        std::lock_guard<std::mutex> lock(startMutex_);
        if (!started_) {
            cancelled_ = true;
        }
    }
    startChanged_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void TThread::Resume() {
    {
        std::lock_guard<std::mutex> lock(startMutex_);
        if (cancelled_) {
            return;
        }
        started_ = true;
    }
    startChanged_.notify_all();
}

void TThread::Terminate() { terminated_.store(true); }

bool TThread::Terminated() const { return terminated_.load(); }

void TThread::SetFreeOnTerminate(bool value) { freeOnTerminate_.store(value); }

bool TThread::FreeOnTerminate() const { return freeOnTerminate_.load(); }

ThreadHandle TThread::Handle() const { return const_cast<std::thread&>(thread_).native_handle(); }

std::shared_ptr<const ThreadExit> TThread::ExitSignal() const { return exit_; }

void TThread::Synchronize(const TThreadMethod& method) {
    if (!method) {
        return;
    }
    if (MainThreadDispatcher* dispatcher = CurrentMainThreadDispatcher()) {
        dispatcher->RunOnMainThread(method);
    } else {
        method();
    }
}

bool TThread::WaitForStart() {
    std::unique_lock<std::mutex> lock(startMutex_);
    startChanged_.wait(lock, [this] { return started_ || cancelled_; });
    return started_;
}

void TThread::Run() {
    if (!WaitForStart()) {
        return;
    }
    clock_.PrepareWorkerThread();
    Execute();
    // This copy keeps the signal alive past the delete, after which no member may be touched.
    const std::shared_ptr<ThreadExit> exit = exit_;
    if (FreeOnTerminate()) {
        // Detached first, since the destructor would otherwise try to join the very thread it runs
        // on.
        thread_.detach();
        delete this;
    }
    exit->Signal();
}

}  // namespace linkwart
