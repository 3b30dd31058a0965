// The real clock on Windows (run once with Wine's Linux calls, once as on
// Windows): a sleep never ends before its deadline, and time never goes back.
// Only generous bounds on lateness: the machines are virtual.
#include <gtest/gtest.h>

#include <chrono>

#include "Clock.h"

namespace linkwart {
namespace {

TEST(WinClock, SleepsNeverEndEarlyAndTimeGoesForward) {
    Clock& clock = SystemClock();
    for (const auto wait : {std::chrono::microseconds{0}, std::chrono::microseconds{300},
                            std::chrono::microseconds{2'500}, std::chrono::microseconds{20'000}}) {
        const Clock::Time before = clock.Now();
        const Clock::Time deadline = before + wait;
        clock.SleepUntil(deadline);
        const Clock::Time after = clock.Now();
        EXPECT_GE(after, deadline) << wait.count() << " us";
        EXPECT_LT(after - deadline, std::chrono::seconds{2}) << wait.count() << " us";
    }
    Clock::Time last = clock.Now();
    for (int i = 0; i < 100'000; ++i) {
        const Clock::Time now = clock.Now();
        ASSERT_GE(now, last);
        last = now;
    }
}

}  // namespace
}  // namespace linkwart
