#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "KeepAwake.h"
#include "KeepAwakeChoice.h"
#include "LatencyRequest.h"
#include "ManualClock.h"
#include "MonotonicTime.h"
#include "MappingGuard.h"
#include "RealTimePriority.h"
#include "SysUtils.h"
#include "TThread.h"
#include "Timing.h"
#include "WaitFor.h"
#include "WakeMargin.h"

namespace linkwart {
namespace {

using namespace std::chrono_literals;

TEST(StrToInt, AcceptsWholeNumbersWithinRange) {
    const std::pair<const char*, std::int32_t> cases[] = {
        {"0", 0},
        {"100", 100},
        {"-5", -5},
        {"+7", 7},
        {" 42 ", 42},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(StrToInt(text), value) << text;
    }
}

TEST(StrToInt, RejectsEverythingElseWithTheUsersText) {
    for (const char* text : {"", " ", "abc", "12a", "1 2", "-", "2147483648", "99999999999999999999", "0x10"}) {
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.what(), "'" + std::string(text) + "' ist kein gültiger Integerwert.");
        }
    }
}

class Counter : public TThread {
public:
    explicit Counter(std::atomic<int>& runs) : TThread(true), runs_(runs) {}

protected:
    void Execute() override {
        ++runs_;
        while (!Terminated()) {
            Sleep(1ms);
        }
    }

private:
    std::atomic<int>& runs_;
};

TEST(TThread, SuspendedUntilResumedAndStopsOnTerminate) {
    std::atomic<int> runs{0};
    auto* thread = new Counter(runs);
    const auto exit = thread->ExitSignal();
    thread->SetFreeOnTerminate(true);
    EXPECT_TRUE(SetThreadPriorityBoost(thread->Handle(), true));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(runs.load(), 0);

    thread->Resume();
    while (runs.load() == 0) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(exit->Ended());
    thread->Terminate();
    EXPECT_TRUE(exit->WaitFor(10s));  // and it freed itself: the sanitizer build checks no leak
}

TEST(TThread, DeletingANeverStartedThreadNeverRunsIt) {
    std::atomic<int> runs{0};
    { Counter thread(runs); }
    EXPECT_EQ(runs.load(), 0);
}

class Notifier : public TThread {
public:
    explicit Notifier(TThreadMethod method) : TThread(true), method_(std::move(method)) {}

protected:
    void Execute() override { Synchronize(method_); }

private:
    TThreadMethod method_;
};

// Queues notifications for the test's own thread, as a window's event loop would.
class QueueDispatcher : public MainThreadDispatcher {
public:
    void RunOnMainThread(const TThreadMethod& method) override {
        std::unique_lock<std::mutex> lock(mutex_);
        pending_ = &method;
        changed_.notify_all();
        changed_.wait(lock, [this] { return pending_ == nullptr; });
    }

    void RunOne() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return pending_ != nullptr; });
        (*pending_)();
        pending_ = nullptr;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    const TThreadMethod* pending_ = nullptr;
};

TEST(TThread, SynchronizeRunsOnTheMainThreadWhileTheWorkerWaits) {
    QueueDispatcher dispatcher;
    SetMainThreadDispatcher(&dispatcher);
    std::thread::id ranOn;
    Notifier notifier([&ranOn] { ranOn = std::this_thread::get_id(); });
    const auto exit = notifier.ExitSignal();
    notifier.Resume();
    EXPECT_FALSE(exit->WaitFor(20ms));  // waiting for the main thread
    dispatcher.RunOne();
    EXPECT_TRUE(exit->WaitFor(10s));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    SetMainThreadDispatcher(nullptr);
}

TEST(Timing, TimerPeriodSetsTheFinestSlackAndRestoresIt) {
    const int before = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    EXPECT_EQ(timeBeginPeriod(1), 0U);
    EXPECT_EQ(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), 1);
    EXPECT_EQ(timeEndPeriod(1), 0U);
    EXPECT_EQ(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), before);
}

TEST(ManualClock, SleepingMovesTimeToTheDeadlineAtOnce) {
    ManualClock clock;
    const auto realStart = std::chrono::steady_clock::now();
    clock.Sleep(1000s);
    EXPECT_EQ(clock.Now(), Clock::Time{1000s});
    clock.SleepUntil(Clock::Time{5s});  // the past: no change
    EXPECT_EQ(clock.Now(), Clock::Time{1000s});
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, 1s);
}

TEST(SystemClock, AbsoluteDeadlinesAreNeverEarly) {
    Clock& clock = SystemClock();
    const Clock::Time deadline = clock.Now() + 3ms;
    clock.SleepUntil(deadline);
    EXPECT_GE(clock.Now(), deadline);
}

struct TaskState {
    char state;
    int processor;
    int policy;
};

// State, processor and scheduling policy of every thread of this process, from /proc.
std::vector<TaskState> Tasks() {
    std::vector<TaskState> tasks;
    DIR* dir = opendir("/proc/self/task");
    while (const dirent* entry = dir != nullptr ? readdir(dir) : nullptr) {
        std::ifstream file(std::string("/proc/self/task/") + entry->d_name + "/stat");
        const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (stat.rfind(')') == std::string::npos) {
            continue;
        }
        std::istringstream fields(stat.substr(stat.rfind(')') + 1));
        std::vector<std::string> field{std::istream_iterator<std::string>(fields), {}};
        if (field.size() > 38) {
            // fields 3 (state), 39 (processor) and 41 (policy)
            tasks.push_back({field[0][0], std::stoi(field[36]), std::stoi(field[38])});
        }
    }
    if (dir != nullptr) {
        closedir(dir);
    }
    return tasks;
}

std::vector<TaskState> IdleTasks() {
    std::vector<TaskState> tasks = Tasks();
    tasks.erase(std::remove_if(tasks.begin(), tasks.end(), [](const TaskState& t) { return t.policy != SCHED_IDLE; }),
                tasks.end());
    return tasks;
}

// Waits up to 10 s for `done`: a loaded machine may not run a thread of the
// lowest priority for a while.
template <typename Done>
bool WithinTenSeconds(Done done) {
    return test::WaitFor(done, 10s);
}

bool SpinsOn(int cpu) {
    const std::vector<TaskState> idle = IdleTasks();
    return idle.size() == 1 && idle[0].state == 'R' && idle[0].processor == cpu;
}

bool Asleep() {
    const std::vector<TaskState> idle = IdleTasks();
    return idle.size() == 1 && idle[0].state == 'S';
}

// One thread keeps the processor named awake, taking only time nobody else
// wants; it follows the sender to another processor, and stops spinning once
// the hold is over or let go.
TEST(KeepAwake, SpinsOnTheOneProcessorNamedOnlyWhileHeld) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            processors.push_back(cpu);
        }
    }
    KeepProcessorAwakeUntil(processors.back(), MonotonicNow() + 2s);
    ASSERT_TRUE(WithinTenSeconds([&] { return SpinsOn(processors.back()); })) << "one thread, on that processor";
    const std::vector<TaskState> tasks = Tasks();
    EXPECT_EQ(std::count_if(tasks.begin(), tasks.end(), [](const TaskState& t) { return t.policy == SCHED_OTHER; }) + 1,
              static_cast<std::ptrdiff_t>(tasks.size()))
        << "none took a priority above ordinary work";
    if (processors.size() > 1) {
        KeepProcessorAwakeUntil(processors.front(), MonotonicNow() + 2s);
        EXPECT_TRUE(WithinTenSeconds([&] { return SpinsOn(processors.front()); })) << "follows the sender";
    }
    EXPECT_TRUE(WithinTenSeconds(Asleep)) << "still spinning after the hold";

    KeepProcessorAwakeUntil(processors.front(), MonotonicNow() + 60s);
    ASSERT_TRUE(WithinTenSeconds([&] { return SpinsOn(processors.front()); }));
    LetProcessorSleep();
    EXPECT_TRUE(WithinTenSeconds(Asleep)) << "still spinning after being let go";
}

// The kernel's own figure says what is kept: a request holds while its
// file is open, and a sender's hold ends with its text.
TEST(LatencyRequest, HoldsTheRoomWhileOpen) {
    if (!LatencyRequest::Open()) {
        GTEST_SKIP() << "/dev/cpu_dma_latency cannot be opened here";
    }
    const auto before = LatencyRequest::InForce();
    {
        const auto request = LatencyRequest::Open();
        request->Set(125us);
        EXPECT_LE(LatencyRequest::InForce(), 125us);
        request->Set(1250us);
        EXPECT_LE(LatencyRequest::InForce(), 1250us);
        EXPECT_GT(LatencyRequest::InForce(), 125us) << "a new value replaces the old one";
    }
    EXPECT_EQ(LatencyRequest::InForce(), before);

    std::thread([] {
        Clock& clock = SystemClock();
        clock.KeepTimeUntil(clock.Now() + 24ms, 1ms);
        EXPECT_LE(LatencyRequest::InForce(), 125us) << "an eighth of the bit time";
        clock.StopKeepingTime();
    }).join();
    EXPECT_EQ(LatencyRequest::InForce(), before);
}

// Wake-ups past their deadlines: the processor is kept awake only where many
// came later than the edges' room, not for a pause of the host now and then.
TEST(LatenessRecord, OftenLateOnlyWhereManyWakeUpsExceedTheRoom) {
    using Lateness = std::vector<std::chrono::nanoseconds>;
    auto repeated = [](int n, std::chrono::nanoseconds value) { return Lateness(static_cast<std::size_t>(n), value); };
    auto joined = [](Lateness a, const Lateness& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const struct {
        const char* what;
        Lateness lateness;
        std::chrono::milliseconds bitTime;
        bool often;
    } cases[] = {
        {"nothing learnt yet", {}, 1ms, false},
        {"on time", repeated(100, 30us), 1ms, false},
        {"a host pause now and then", joined(repeated(30, 30us), {3ms, 0us, 5ms}), 1ms, false},
        {"a deep sleep state at rate 1000", repeated(40, 300us), 1ms, true},
        {"the same lateness at rate 100 fits its room", repeated(40, 300us), 10ms, false},
        {"just at the room is in time", repeated(40, 125us), 1ms, false},
        {"nine late of the first nine", repeated(9, 200us), 1ms, true},
        {"old lateness is forgotten", joined(repeated(40, 300us), repeated(32, 0us)), 1ms, false},
    };
    for (const auto& c : cases) {
        LatenessRecord record;
        for (const auto lateness : c.lateness) {
            record.Learn(lateness);
        }
        EXPECT_EQ(record.OftenLaterThan(EdgeRoom(c.bitTime)), c.often) << c.what;
    }
}

// A sender's wake-ups frame by frame, and whether its processor is kept awake
// after each: from when many came later than the room, as long as that helps.
TEST(KeepAwakeChoice, KeepsAwakeOnlyWhileItBringsTheWakeUpsIntoTheRoom) {
    using Frames = std::vector<std::chrono::microseconds>;  // one lateness for a whole frame's 22 wake-ups
    const struct {
        const char* what;
        Frames frames;
        std::vector<bool> kept;
    } cases[] = {
        {"on time", {30us, 30us, 30us}, {false, false, false}},
        {"late, then on time while kept awake", {300us, 30us, 30us, 30us}, {true, true, true, true}},
        {"as late while kept awake: no use", {300us, 300us, 300us, 30us}, {true, true, false, false}},
    };
    for (const auto& c : cases) {
        LatenessRecord lateness;
        KeepAwakeChoice choice;
        std::vector<bool> kept;
        for (const auto frame : c.frames) {
            for (int wakeUp = 0; wakeUp < 22; ++wakeUp) {
                lateness.Learn(frame);
            }
            kept.push_back(choice.Decide(lateness, EdgeRoom(1ms)));
        }
        EXPECT_EQ(kept, c.kept) << c.what;
    }
}

// Whichever way the system grants, the thread's policy agrees with it; the
// way through rtkit has a test of its own, with a bus and an rtkit-daemon.
TEST(RealTimePriority, TheWayTakenMatchesThePolicyInForce) {
    std::thread([] {
        const PriorityWay way = TakeRealTimePriority();
        EXPECT_EQ(RunsAtRealTimePriority(), way != PriorityWay::Ordinary) << Describe(way);
        if (way == PriorityWay::Direct) {
            EXPECT_EQ(sched_getscheduler(0), SCHED_FIFO);
        }
    }).join();
}

// Without real-time priority a worker asks for a short slice; its nice value
// stays, so a user who started the program with `nice` keeps that choice.
TEST(RealTimePriority, AnOrdinaryWorkerAsksForAShortSliceAndKeepsItsNiceValue) {
    std::thread([] {
        ASSERT_EQ(setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5), 0);
        ASSERT_TRUE(TakeShortTimeSlice());
        EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), 5);
        utsname system{};
        uname(&system);
        int major = 0;
        int minor = 0;
        if (std::sscanf(system.release, "%d.%d", &major, &minor) == 2 && (major > 6 || (major == 6 && minor >= 12))) {
            EXPECT_EQ(TimeSliceNs(), 100'000u);
        }
    }).join();
}

// Someone else truncates the file under a shared mapping: touching it would
// end the process with SIGBUS; a guarded one reads zeros and says it is lost.
TEST(MappingGuard, ATruncatedFileLeavesZerosInsteadOfABusError) {
    char path[] = "/dev/shm/lwtest-guard-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::size_t size = 3 * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
    auto* memory = static_cast<volatile char*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    ASSERT_NE(memory, MAP_FAILED);
    memory[size - 1] = 'x';
    {
        MappingGuard guard(const_cast<char*>(memory), size);
        EXPECT_FALSE(guard.Lost());
        ASSERT_EQ(ftruncate(fd, 0), 0);
        memory[size - 1] = 'y';  // the access that used to end the process
        EXPECT_TRUE(guard.Lost());
        EXPECT_EQ(memory[0], 0);
        EXPECT_EQ(memory[size - 1], 'y');
    }
    EXPECT_EQ(lseek(fd, 0, SEEK_END), 0);  // the file was left alone
    munmap(const_cast<char*>(memory), size);
    close(fd);
    unlink(path);
}

// Killed by the bus error, or ended by a sanitizer that reported it.
bool EndedByBusError(int status) {
    return WIFSIGNALED(status) ? WTERMSIG(status) == SIGBUS : WIFEXITED(status) && WEXITSTATUS(status) != 0;
}

// Outside every guarded range a bus error still ends the process.
TEST(MappingGuard, OtherBusErrorsStillEndTheProcess) {
    char path[] = "/dev/shm/lwtest-guard-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const long page = sysconf(_SC_PAGESIZE);
    ASSERT_EQ(ftruncate(fd, page), 0);
    auto* guarded = mmap(nullptr, static_cast<std::size_t>(page), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    MappingGuard guard(guarded, static_cast<std::size_t>(page));
    EXPECT_EXIT(
        {
            auto* other = static_cast<volatile char*>(
                mmap(nullptr, static_cast<std::size_t>(page), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
            (void)!ftruncate(fd, 0);
            other[0] = 1;
            _exit(0);
        },
        EndedByBusError, "");
    munmap(guarded, static_cast<std::size_t>(page));
    close(fd);
    unlink(path);
}

// Wake-ups of a thread, how late each was, and the margin it uses after them.
TEST(WakeMargin, FollowsRecentLatenessWithinItsBounds) {
    const struct {
        const char* what;
        std::vector<std::chrono::nanoseconds> lateness;
        std::chrono::nanoseconds margin;
    } cases[] = {
        {"nothing learnt yet", {}, WakeMargin::kStart},
        {"one late wake-up counts at once", {100us}, 120us},
        {"bounded above", {5ms}, WakeMargin::kMost},
        {"a late one outweighs on-time ones", {0us, 0us, 80us, 0us}, 95us},
        {"forgotten after many on-time ones", std::vector<std::chrono::nanoseconds>(200, 0us), WakeMargin::kLeast},
    };
    for (const auto& c : cases) {
        WakeMargin margin;
        for (const auto lateness : c.lateness) {
            margin.Learn(lateness);
        }
        EXPECT_EQ(margin.Margin(), c.margin) << c.what;
    }
}

}  // namespace
}  // namespace linkwart
