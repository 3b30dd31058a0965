#include "KeepAwake.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

#include "MonotonicTime.h"

namespace linkwart {
namespace {

// The sender calls in once a frame, at real-time priority, and must not wait
// for a thread of the lowest priority: nothing here takes a lock that the
// spinning thread holds. It sleeps on a futex over a counter of holds.
class Wachhalter {
public:
    // Never destroyed: a sender may still hold it while the process exits.
    static Wachhalter& Instance() {
        static Wachhalter* const instance = new Wachhalter;
        return *instance;
    }

    void HoldUntil(int cpu, std::chrono::nanoseconds until) {
        std::call_once(started_, [this] { Start(); });
        cpu_.store(cpu, std::memory_order_relaxed);
        const std::chrono::nanoseconds::rep before = until_.exchange(until.count(), std::memory_order_relaxed);
        if (before <= MonotonicNow().count()) {  // the thread may be asleep
            Wake();
        }
    }

    void Release() { until_.store(0, std::memory_order_relaxed); }

private:
    void Start() {
        try {
            std::thread([this] { Run(); }).detach();
        } catch (const std::system_error&) {
            // no thread to be had: nothing is kept
        }
    }

    void Wake() {
        holds_.fetch_add(1, std::memory_order_release);
        syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&holds_), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr,
                0);
    }

    void Run() {
        const sched_param param{};
        if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &param) != 0) {
            return;
        }
        int pinnedTo = -1;
        for (;;) {
            const std::uint32_t seen = holds_.load(std::memory_order_acquire);
            while (Needed()) {
                PinTo(cpu_.load(std::memory_order_relaxed), pinnedTo);
                CpuRelax();
            }
            syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&holds_), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr,
                    0);
        }
    }

    // The sender may move between holds; the processor it runs on is the
    // one to keep.
    static void PinTo(int cpu, int& pinnedTo) {
        if (cpu == pinnedTo || cpu < 0 || cpu >= CPU_SETSIZE) {
            return;
        }
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        pthread_setaffinity_np(pthread_self(), sizeof one, &one);
        pinnedTo = cpu;
    }

    bool Needed() const { return MonotonicNow().count() < until_.load(std::memory_order_relaxed); }

    std::once_flag started_;
    std::atomic<int> cpu_{-1};
    std::atomic<std::chrono::nanoseconds::rep> until_{0};
    std::atomic<std::uint32_t> holds_{0};
};

}  // namespace

void KeepProcessorAwakeUntil(int cpu, std::chrono::nanoseconds until) { Wachhalter::Instance().HoldUntil(cpu, until); }

void LetProcessorSleep() { Wachhalter::Instance().Release(); }

}  // namespace linkwart
