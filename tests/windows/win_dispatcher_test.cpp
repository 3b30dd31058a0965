// The dispatcher on a message loop: the workers' notifications run on the
// thread of the loop, in the order they were posted, and a worker waiting
// for one is let go when the loop's owner closes.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "WinDispatcher.h"

namespace linkwart {
namespace {

// Runs the message loop until `done` or a generous bound.
void Pump(const std::atomic<bool>& done) {
    const DWORD end = GetTickCount() + 20'000;
    while (!done.load() && GetTickCount() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

TEST(WindowDispatcher, RunsPostsInOrderAndWaitsOnTheLoopsThread) {
    WindowDispatcher dispatcher;
    const DWORD loop = GetCurrentThreadId();
    std::vector<int> order;
    std::vector<DWORD> threads;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            dispatcher.PostToMainThread([&, i] {
                order.push_back(i);
                threads.push_back(GetCurrentThreadId());
            });
        }
        dispatcher.RunOnMainThread([&] { order.push_back(100); });
        order.push_back(101);  // only once the wait has ended: after 100
        done.store(true);
    });
    Pump(done);
    worker.join();
    ASSERT_EQ(order.size(), 102u);
    for (int i = 0; i < 102; ++i) {
        EXPECT_EQ(order[i], i);
    }
    for (const DWORD thread : threads) {
        EXPECT_EQ(thread, loop);
    }
}

TEST(WindowDispatcher, AWaitingWorkerIsLetGoWhenItCloses) {
    auto dispatcher = std::make_unique<WindowDispatcher>();
    std::atomic<bool> waiting{false};
    std::atomic<bool> ran{false};
    std::thread worker([&] {
        waiting.store(true);
        dispatcher->RunOnMainThread([&] { ran.store(true); });
    });
    while (!waiting.load()) {
        std::this_thread::yield();
    }
    Sleep(50);
    dispatcher.reset();  // no loop ever ran: the method is dropped
    worker.join();
    EXPECT_FALSE(ran.load());
}

}  // namespace
}  // namespace linkwart
