// Real-time priority through rtkit, run by rtkit_bus.sh against a real
// rtkit-daemon on a bus of the test's own, with the direct request refused.
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <string>
#include <thread>

#include "RealTimePriority.h"
#include "TThread.h"

namespace linkwart {
namespace {

class RtKit : public testing::Test {
protected:
    void SetUp() override {
        // A skip raised in SetUp keeps the test body from running, so without the script's
        // variable neither test touches the scheduler or the bus.
        if (getenv("LINKWART_RTKIT_BUS") == nullptr) {
            GTEST_SKIP() << "runs only through rtkit_bus.sh, which starts the bus and rtkit-daemon";
        }
    }
};

// What a worker started like the program's own got.
class Worker final : public TThread {
public:
    Worker() : TThread(true) {}
    // Matches no real-time policy, so a worker that never ran fails the check.
    int policy = -1;

protected:
    // The kernel may report the reset-on-fork flag combined with the policy; masked out, the value
    // compares equal to SCHED_FIFO or SCHED_RR.
    void Execute() override { policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK; }
};

TEST_F(RtKit, GrantsRealTimeWhereTheDirectRequestIsRefused) {
    // Linux schedules each thread separately, so the priority gained here ends with this thread
    // and the main one keeps its own.
    std::thread([] {
        sched_param param{};
        param.sched_priority = sched_get_priority_min(SCHED_FIFO);
        ASSERT_NE(sched_setscheduler(0, SCHED_FIFO, &param), 0) << "this test needs the direct request refused";
        EXPECT_EQ(TakeRealTimePriority(), PriorityWay::Rtkit);
        EXPECT_TRUE(RunsAtRealTimePriority());
    }).join();
    // This limit belongs to the process, so it can still be read after the thread has ended.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_RTTIME, &limit), 0);
    EXPECT_NE(limit.rlim_max, RLIM_INFINITY) << "rtkit serves only processes with RLIMIT_RTTIME set";
    EXPECT_LE(limit.rlim_cur, limit.rlim_max);

    Worker worker;
    worker.Resume();
    worker.ExitSignal()->WaitFor(std::chrono::seconds{10});
    EXPECT_TRUE(worker.policy == SCHED_FIFO || worker.policy == SCHED_RR) << "a worker's policy: " << worker.policy;
}

TEST_F(RtKit, OrdinaryPriorityWhereNoBusAnswers) {
    // Copied, since setenv may invalidate the pointer from getenv; put back after the join for
    // later tests.
    const std::string address = getenv("DBUS_SYSTEM_BUS_ADDRESS");
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/linkwart-bus", 1);
    std::thread([] {
        EXPECT_EQ(TakeRealTimePriority(), PriorityWay::Ordinary);
        EXPECT_FALSE(RunsAtRealTimePriority());
    }).join();
    setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
}

}  // namespace
}  // namespace linkwart
