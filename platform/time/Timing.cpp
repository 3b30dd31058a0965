/*
 * Keeps one mutex-guarded stack of timer slacks for all threads: a begin pushes the caller's
 * slack, an end pops the newest and sets it on its own caller. Pairs must therefore nest and stay
 * on one thread.
 */
#include "Timing.h"

#include <mutex>
#include <sched.h>
#include <sys/prctl.h>
#include <vector>

namespace linkwart {
namespace {

constexpr unsigned long kFinestSlackNs = 1;

std::mutex slackMutex;
std::vector<int> savedSlacks;  // one per timeBeginPeriod not yet ended

}  // namespace

unsigned timeBeginPeriod(unsigned /*periodMs*/) {
    std::lock_guard<std::mutex> lock(slackMutex);
    savedSlacks.push_back(prctl(PR_GET_TIMERSLACK, 0UL, 0UL, 0UL, 0UL));
    prctl(PR_SET_TIMERSLACK, kFinestSlackNs, 0UL, 0UL, 0UL);
    return 0;
}

unsigned timeEndPeriod(unsigned /*periodMs*/) {
    std::lock_guard<std::mutex> lock(slackMutex);
    if (savedSlacks.empty()) {
        return 1;
    }
    const int previous = savedSlacks.back();
    savedSlacks.pop_back();
    // A failed prctl query left -1 here, and setting 0 would select the thread's default slack.
    if (previous > 0) {
        prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(previous), 0UL, 0UL, 0UL);
    }
    return 0;
}

bool SetThreadPriorityBoost(ThreadHandle thread, bool /*disablePriorityBoost*/) {
    int policy = 0;
    sched_param param{};
    return pthread_getschedparam(thread, &policy, &param) == 0;
}

}  // namespace linkwart
