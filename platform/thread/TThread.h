#pragma once

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "Clock.h"
#include "Dispatcher.h"

namespace linkwart {

// Signals that a worker has ended: Execute has returned and, for a thread
// that frees itself, the object is gone. Outlives the thread object, so the
// owner of shared resources can wait for a worker it no longer addresses.
class ThreadExit {
public:
    // True once the thread has ended; false if `timeout` passed first.
    bool WaitFor(std::chrono::milliseconds timeout) const;
    bool Ended() const;

private:
    friend class TThread;
    void Signal();

    mutable std::mutex mutex_;
    mutable std::condition_variable ended_;
    bool done_ = false;
};

using ThreadHandle = pthread_t;

// A worker thread in the manner of a classic GUI framework: created
// suspended or running, asked to stop by Terminate, optionally freeing
// itself once Execute returns.
//
// Lifetime: an object with FreeOnTerminate set must not be touched by its
// creator after Execute may have returned; keep ExitSignal() to learn when.
// Deleting a thread that was never resumed is allowed and never runs Execute.
class TThread {
public:
    explicit TThread(bool CreateSuspended, Clock& clock = SystemClock());
    virtual ~TThread();

    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Starts a suspended thread; later calls do nothing.
    void Resume();
    // Only sets Terminated; Execute decides when to look at it.
    void Terminate();
    bool Terminated() const;

    void SetFreeOnTerminate(bool value);
    bool FreeOnTerminate() const;

    ThreadHandle Handle() const;
    std::shared_ptr<const ThreadExit> ExitSignal() const;

protected:
    virtual void Execute() = 0;

    // Runs `method` on the main thread and waits until it has run.
    void Synchronize(const TThreadMethod& method);
    // Hands `method` to the main thread and goes on at once; methods queued
    // by one thread run in the order queued.
    void Queue(const TThreadMethod& method) { QueueOnMainThread(method); }

    // All sleeping of a worker goes through its clock.
    Clock& Uhr() const { return clock_; }
    void Sleep(std::chrono::milliseconds duration) { clock_.Sleep(duration); }

private:
    // Shared with the thread itself: Resume may still be notifying when a
    // thread that frees itself has already run to its end.
    struct StartGate {
        std::mutex mutex;
        std::condition_variable changed;
        bool started = false;
        bool cancelled = false;
        bool WaitForStart();
        void Open(bool start);
    };

    void Run();

    Clock& clock_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> freeOnTerminate_{false};
    std::shared_ptr<ThreadExit> exit_;
    std::shared_ptr<StartGate> gate_;

    std::thread thread_;  // last but one: the thread must see every member constructed
    ThreadHandle handle_;
};

}  // namespace linkwart
