/*
 * Runs Execute on a std::thread that exists from the constructor on but waits at its StartGate
 * until Resume opens it or the destructor cancels it. Run then prepares the thread, calls Execute
 * and signals ThreadExit last. Gate and exit signal are shared pointers, because a thread that
 * frees itself can take the object away while others still use them.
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
    : clock_(clock),
      exit_(std::make_shared<ThreadExit>()),
      gate_(std::make_shared<StartGate>()),
      thread_([this, gate = gate_] {
          if (gate->WaitForStart()) {
              Run();
          }
      }),
      handle_(thread_.native_handle()) {
    if (!CreateSuspended) {
        Resume();
    }
}

TThread::~TThread() {
    // Without effect on a started thread; one never resumed gets false from WaitForStart and skips
    // Run, so the join can end.
    gate_->Open(false);
    if (thread_.joinable()) {
        thread_.join();
    }
}

void TThread::Resume() {
    const std::shared_ptr<StartGate> gate = gate_;  // `this` may be gone before Open returns
    gate->Open(true);
}

void TThread::Terminate() { terminated_.store(true); }

bool TThread::Terminated() const { return terminated_.load(); }

void TThread::SetFreeOnTerminate(bool value) { freeOnTerminate_.store(value); }

bool TThread::FreeOnTerminate() const { return freeOnTerminate_.load(); }

ThreadHandle TThread::Handle() const { return handle_; }

std::shared_ptr<const ThreadExit> TThread::ExitSignal() const { return exit_; }

void TThread::Synchronize(const TThreadMethod& method) { RunOnMainThreadAndWait(method); }

bool TThread::StartGate::WaitForStart() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return started || cancelled; });
    return started;
}

// Starts the thread, or cancels a start that has not happened; whichever
// comes first decides.
void TThread::StartGate::Open(bool start) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!started && !cancelled) {
        (start ? started : cancelled) = true;
        changed.notify_all();
    }
}

void TThread::Run() {
    clock_.PrepareWorkerThread();
    Execute();
    // Held in a local, since no member may be read after the delete, yet the signal must come
    // after it.
    const std::shared_ptr<ThreadExit> exit = exit_;
    if (FreeOnTerminate()) {
        // Detached first, or the destructor would make this thread join itself.
        thread_.detach();
        delete this;
    }
    exit->Signal();
}

}  // namespace linkwart
