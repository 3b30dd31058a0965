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

// The workers call in once a frame, at real-time priority, and must not
// wait for threads of the lowest priority: nothing here takes a lock that
// those threads hold. They sleep on a futex over a counter of holds.
class Wachhalter {
public:
    // Never destroyed: workers may still hold it while the process exits.
    static Wachhalter& Instance() {
        static Wachhalter* const instance = new Wachhalter;
        return *instance;
    }

    void HoldUntil(std::chrono::nanoseconds until) {
        std::call_once(started_, [this] { Start(); });
        // Sender and receiver may hold at once: the later end wins.
        std::chrono::nanoseconds::rep before = until_.load(std::memory_order_relaxed);
        while (before < until.count() &&
               !until_.compare_exchange_weak(before, until.count(), std::memory_order_relaxed)) {
        }
        if (before <= MonotonicNow().count()) {  // the threads may be asleep
            holds_.fetch_add(1, std::memory_order_release);
            syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&holds_), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr,
                    nullptr, 0);
        }
    }

private:
    void Start() {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
            return;
        }
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &allowed)) {
                try {
                    std::thread([this, cpu] { Run(cpu); }).detach();
                } catch (const std::system_error&) {
                    return;  // no more threads to be had: keep what runs
                }
            }
        }
    }

    void Run(int cpu) {
        if (!TakeLowestPriority(cpu)) {
            return;
        }
        for (;;) {
            const std::uint32_t seen = holds_.load(std::memory_order_acquire);
            while (Needed()) {
                CpuRelax();
            }
            syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&holds_), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr,
                    0);
        }
    }

    static bool TakeLowestPriority(int cpu) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        pthread_setaffinity_np(pthread_self(), sizeof one, &one);  // unpinned it still keeps some processor awake
        const sched_param param{};
        return pthread_setschedparam(pthread_self(), SCHED_IDLE, &param) == 0;
    }

    bool Needed() const { return MonotonicNow().count() < until_.load(std::memory_order_relaxed); }

    std::once_flag started_;
    std::atomic<std::chrono::nanoseconds::rep> until_{0};
    std::atomic<std::uint32_t> holds_{0};
};

}  // namespace

bool KeepAwakeAvailable() {
#if defined(__SANITIZE_THREAD__)
    return false;
#else
    return true;
#endif
}

void KeepProcessorsAwakeUntil(std::chrono::nanoseconds until) {
    if (KeepAwakeAvailable()) {
        Wachhalter::Instance().HoldUntil(until);
    }
}

}  // namespace linkwart
