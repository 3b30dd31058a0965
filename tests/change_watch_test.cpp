// The serial port's wait for a change of its input, on a stand-in for the
// kernel's wait, and through a port whose driver refuses it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "ChangeWatch.h"
#include "CtsReads.h"
#include "MonotonicTime.h"
#include "PosixSerialPort.h"

namespace linkwart {
namespace {

using namespace std::chrono_literals;

// Blocks as the kernel's wait does: until the input changes, or until broken off.
class KernelWait {
public:
    int Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        woken_.wait(lock, [this] { return changes_ > 0 || interrupted_; });
        if (interrupted_) {
            interrupted_ = false;
            return EINTR;
        }
        --changes_;
        return 0;
    }
    void Change() {
        std::lock_guard<std::mutex> lock(mutex_);
        ++changes_;
        woken_.notify_all();
    }
    void Interrupt() {
        std::lock_guard<std::mutex> lock(mutex_);
        interrupted_ = true;
        ++interrupts_;
        woken_.notify_all();
    }
    int Interrupts() {
        std::lock_guard<std::mutex> lock(mutex_);
        return interrupts_;
    }

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    int changes_ = 0;
    bool interrupted_ = false;
    int interrupts_ = 0;
};

// A reader of an idle line sleeps until the change, however long its
// timeout, and learns when the change came; the watch ends while the kernel
// still waits.
TEST(ChangeWatch, AnIdleReaderWakesAtTheChangeAndLearnsWhen) {
    KernelWait kernel;
    std::optional<ChangeWatch> watch;
    watch.emplace([&kernel] { return kernel.Wait(); }, [&kernel](std::thread&) { kernel.Interrupt(); });
    const std::uint32_t seen = watch->Changes();
    std::chrono::nanoseconds changed{};
    std::thread line([&] {
        std::this_thread::sleep_for(50ms);
        changed = MonotonicNow();
        kernel.Change();
    });
    const auto before = MonotonicNow();
    watch->WaitFor(seen, 60s);
    const auto after = MonotonicNow();
    line.join();
    EXPECT_LT(after - before, 30s);
    EXPECT_NE(watch->Changes(), seen);
    const std::optional<std::int64_t> wake = watch->TakeFirstWake();
    ASSERT_TRUE(wake);
    EXPECT_GE(*wake, changed.count());
    EXPECT_LE(*wake, after.count());
    EXPECT_FALSE(watch->TakeFirstWake()) << "one wake is taken once";
    EXPECT_TRUE(watch->Usable());
    watch.reset();
    EXPECT_GE(kernel.Interrupts(), 1);
}

// A closing port wakes its reader now and at every later wait.
TEST(ChangeWatch, ACancelEndsEveryWait) {
    KernelWait kernel;
    ChangeWatch watch([&kernel] { return kernel.Wait(); }, [&kernel](std::thread&) { kernel.Interrupt(); });
    std::thread closing([&] {
        std::this_thread::sleep_for(50ms);
        watch.Cancel();
    });
    const auto before = MonotonicNow();
    watch.WaitFor(watch.Changes(), 60s);
    closing.join();
    watch.WaitFor(watch.Changes(), 60s);
    EXPECT_LT(MonotonicNow() - before, 30s);
}

// A driver may accept the wait and never answer (an emulated UART in
// loopback does): a reader sleeps its whole idle wait on the watch only
// after the watch woke for a change the reader found, falls back to polling
// after a change it missed, and gives the watch up after eight in a row.
TEST(ChangeWatch, AWatchIsTrustedWithAnIdleWaitOnlyOnceItHasAnswered) {
    KernelWait kernel;
    ChangeWatch watch([&kernel] { return kernel.Wait(); }, [&kernel](std::thread&) { kernel.Interrupt(); });
    constexpr auto idle = 60s;
    constexpr auto poll = 5ms;
    struct Read {
        bool changed;
        bool woke;
        std::chrono::nanoseconds pause;
        bool usable;
    };
    const Read reads[] = {
        {false, false, poll, true},  // nothing heard yet
        {true, true, idle, true},    // it answered
        {false, false, idle, true},  // a read between changes keeps the trust
        {true, false, poll, true},   // a change it missed
        {true, true, idle, true},
    };
    EXPECT_EQ(watch.Pause(idle, poll), poll) << "a new watch";
    for (const Read& read : reads) {
        watch.NoteRead(read.changed, read.woke);
        EXPECT_EQ(watch.Pause(idle, poll), read.pause) << read.changed << read.woke;
        EXPECT_EQ(watch.Usable(), read.usable);
    }
    for (int missed = 1; missed <= 8; ++missed) {
        EXPECT_TRUE(watch.Usable()) << missed;
        watch.NoteRead(true, false);
    }
    EXPECT_FALSE(watch.Usable()) << "eight changes in a row without a wake";
}

// A driver that refuses the wait (here a pseudo-terminal, which has no
// modem lines) leaves the port polling: a wait ends after the poll
// interval, not after its timeout.
TEST(ChangeWatch, APortWhoseDriverRefusesTheWaitPolls) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    grantpt(master);
    unlockpt(master);
    OpenResult opened = OpenSerialDevice(ptsname(master), ModemLines::NotChecked);
    ASSERT_TRUE(opened.port) << opened.error;
    std::this_thread::sleep_for(50ms);  // the watch has met the refusal
    const auto before = MonotonicNow();
    opened.port->WaitForInputChange(60s, 1ms);
    EXPECT_LT(MonotonicNow() - before, 30s);
    opened.port.reset();  // ends, with the watch's thread
    close(master);
}

// A change a wait woke for came just before the wake: dated there, not
// halfway between two reads that may lie a long idle wait apart.
TEST(CtsReads, AChangeAWaitWokeForIsDatedAtTheWake) {
    CtsReads reads(false, 0);
    std::vector<TPegelwechsel> out;
    reads.Read(true, 20'000'000, std::nullopt, out, 19'990'000);
    reads.Read(false, 40'000'000, std::nullopt, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].ZeitNs, 19'990'000);
    EXPECT_EQ(out[1].ZeitNs, 30'000'000);
}

}  // namespace
}  // namespace linkwart
