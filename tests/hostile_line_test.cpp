// Another tool writes nonsense into a live virtual line (the format is open,
// and a tool may have a bug or die halfway): the stations and the watchers on
// it stay responsive, say so once, and never claim what they did not see.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <thread>

#include "Child.h"
#include "LineName.h"
#include "StationPair.h"
#include "VirtualLine.h"
#include "VirtualLineShared.h"
#include "mTNetzHW.h"

namespace linkwart {
namespace {

using namespace std::chrono_literals;
using test::UniqueLine;

// The line's words as a foreign tool maps them, at the offsets the format
// document gives: ringLock 12, driving 16, recorded 24, ring entries from 128.
class ForeignWriter {
public:
    explicit ForeignWriter(const UniqueLine& line) : fd_(open(line.ObjectPath().c_str(), O_RDWR)) {
        memory_ = static_cast<char*>(mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0));
    }
    ~ForeignWriter() {
        munmap(memory_, kSize);
        close(fd_);
    }
    ForeignWriter(const ForeignWriter&) = delete;
    ForeignWriter& operator=(const ForeignWriter&) = delete;

    bool Mapped() const { return memory_ != MAP_FAILED; }
    std::uint32_t Word32(std::size_t offset) const {
        return __atomic_load_n(At<std::uint32_t>(offset), __ATOMIC_SEQ_CST);
    }
    std::uint64_t Word64(std::size_t offset) const {
        return __atomic_load_n(At<std::uint64_t>(offset), __ATOMIC_SEQ_CST);
    }
    void Put32(std::size_t offset, std::uint32_t value) {
        __atomic_store_n(At<std::uint32_t>(offset), value, __ATOMIC_SEQ_CST);
    }
    void Put64(std::size_t offset, std::uint64_t value) {
        __atomic_store_n(At<std::uint64_t>(offset), value, __ATOMIC_SEQ_CST);
    }
    std::size_t Newest() const { return 128 + ((Word64(kRecorded) - 1) % 4096) * 16; }

    // Appends change `recorded` as a station would, a level nobody drives included.
    void AppendChange(bool level) {
        const std::uint64_t n = Word64(kRecorded);
        const std::size_t entry = 128 + (n % 4096) * 16;
        Put64(entry, 0);
        Put64(entry + 8, static_cast<std::uint64_t>(Now()) * 2 + (level ? 1 : 0));
        Put64(entry, n + 1);
        Put64(kRecorded, n + 1);
    }

    static constexpr std::size_t kRingLock = 12, kDriving = 16, kRecorded = 24;

private:
    static std::int64_t Now() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
    }
    static constexpr std::size_t kSize = 128 + 4096 * 16;
    template <typename T>
    T* At(std::size_t offset) const {
        return reinterpret_cast<T*>(memory_ + offset);
    }
    int fd_;
    char* memory_;
};

std::int64_t NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

std::int64_t CpuNs() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return std::int64_t{used.tv_sec} * 1'000'000'000 + used.tv_nsec;
}

using Write = void (*)(ForeignWriter&);

struct Hostile {
    const char* what;
    Write write;
    const char* stationsSay;  // sender and receiver, see below
    int watcherError;
};

// Each write is done while the line rests: a station recording a change at
// the same moment would overwrite what it did.
const Hostile kWrites[] = {
    {"recorded raised by 2^40",
     [](ForeignWriter& w) { w.Put64(ForeignWriter::kRecorded, w.Word64(ForeignWriter::kRecorded) + (1ULL << 40)); },
     "sender:5; receiver:5; ", EIO},
    {"the newest entry's sequence set to 0", [](ForeignWriter& w) { w.Put64(w.Newest(), 0); }, "sender:5; receiver:5; ",
     EIO},
    {"the newest entry stamped a day ahead",
     [](ForeignWriter& w) { w.Put64(w.Newest() + 8, static_cast<std::uint64_t>(NowNs() + 86'400'000'000'000) * 2); },
     "sender:5; receiver:5; ", EIO},
    {"recorded set back to 0", [](ForeignWriter& w) { w.Put64(ForeignWriter::kRecorded, 0); },
     "sender: receiver: ", EIO},
    {"recorded set to 2^64-1", [](ForeignWriter& w) { w.Put64(ForeignWriter::kRecorded, ~std::uint64_t{0}); },
     "sender:5; receiver:5; ", EIO},
    {"driving all ones", [](ForeignWriter& w) { w.Put64(ForeignWriter::kDriving, ~std::uint64_t{0}); },
     "sender: receiver: ", 0},
    {"ringLock 0x80000001", [](ForeignWriter& w) { w.Put32(ForeignWriter::kRingLock, 0x80000001); },
     "sender: receiver: ", 0},
    {"ringLock 0xFFFFFFBF", [](ForeignWriter& w) { w.Put32(ForeignWriter::kRingLock, 0xFFFFFFBF); },
     "sender: receiver: ", 0},
    {"ringLock naming the sender's own slot", [](ForeignWriter& w) { w.Put32(ForeignWriter::kRingLock, 1); },
     "sender: receiver: ", 0},
};

// In a child process that a hang cannot outlive: a sending and a receiving
// station go on after `write`. Returns what each told its user, then whether
// the process spun while the line rested afterwards, and whether both
// stations closed within a second.
std::string WhatStationsDo(const UniqueLine& line, Write damage) {
    return test::InChild(
        [&line, damage] {
            test::StationPair pair(line.Device());
            auto& stations = pair.stations;
            std::atomic<bool> stop{false};
            std::thread receiver([&] {
                while (!stop.load()) {
                    stations[1].LiesLeitung();
                    stations[1].WarteAufAenderung(50ms, 1ms);
                }
            });
            const auto toggle = [&stations] {
                for (int i = 0; i < 40; ++i) {
                    stations[0].SetzeLeitung(i % 2 == 0);
                    std::this_thread::sleep_for(200us);
                }
            };
            toggle();
            std::this_thread::sleep_for(20ms);
            ForeignWriter foreign(line);
            damage(foreign);
            toggle();
            std::this_thread::sleep_for(50ms);
            const std::int64_t cpu = CpuNs();
            std::this_thread::sleep_for(300ms);
            const bool spun = CpuNs() - cpu > 150'000'000;
            stop.store(true);
            receiver.join();
            const std::int64_t closing = NowNs();
            stations[0].Schliesse();
            stations[1].Schliesse();
            const bool closed = NowNs() - closing < 1'000'000'000;
            return pair.Said() + " " + (spun ? "spun " : "") + (closed ? "" : "slow to close");
        },
        20);
}

TEST(HostileLine, StationsStayResponsiveAndSaySoOnce) {
    for (const Hostile& c : kWrites) {
        UniqueLine line;
        EXPECT_EQ(WhatStationsDo(line, c.write), c.stationsSay) << c.what;
    }
}

struct StationAndWatcher {
    PortHandle station;
    std::unique_ptr<VirtualLineWatcher> watcher;
};

StationAndWatcher AttachBoth(const UniqueLine& line) {
    OpenResult opened = OpenVirtualLine(line.Name());
    EXPECT_EQ(opened.error, 0);
    int error = 0;
    std::unique_ptr<VirtualLineWatcher> watcher = VirtualLineWatcher::Open(line.Name(), error);
    EXPECT_EQ(error, 0);
    return {std::move(opened.port), std::move(watcher)};
}

// A watcher learns the line broke, within a look or two, and hands out
// nothing after the break; a lock word is none of its business.
TEST(HostileLine, AWatcherStopsWhereTheLineBroke) {
    for (const Hostile& c : kWrites) {
        UniqueLine line;
        auto [station, watcher] = AttachBoth(line);
        ASSERT_TRUE(station && watcher);
        station->SetOutput(PortOutput::SetRts);
        std::vector<TPegelwechsel> changes;
        watcher->ReadChanges(changes);
        watcher->Level();
        ForeignWriter foreign(line);
        ASSERT_TRUE(foreign.Mapped());
        c.write(foreign);
        changes.clear();
        watcher->ReadChanges(changes);
        watcher->Level();
        EXPECT_EQ(watcher->Error(), c.watcherError) << c.what;
        if (c.watcherError != 0) {
            EXPECT_TRUE(changes.empty()) << c.what;
        }
    }
}

// The lock word out of the range of slots, or naming the station itself, is
// taken over at once rather than waited on.
TEST(HostileLine, ALockNoStationCanHoldIsTakenOver) {
    for (const std::uint32_t holder : {0x80000001U, 0xFFFFFFBFU, 65U, 1U}) {
        UniqueLine line;
        OpenResult station = OpenVirtualLine(line.Name());  // slot 0
        ASSERT_EQ(station.error, 0);
        ForeignWriter foreign(line);
        foreign.Put32(ForeignWriter::kRingLock, holder);
        const std::int64_t start = NowNs();
        EXPECT_TRUE(station.port->SetOutput(PortOutput::SetRts)) << holder;
        EXPECT_LT(NowNs() - start, 500'000'000) << holder;
        EXPECT_EQ(foreign.Word32(ForeignWriter::kRingLock), 0U) << holder;
    }
}

// 63 stations died driving 1 (their bits set without a change recorded, as a
// crash between the two leaves them) while the one left drives 0 on a line
// that rests at 0: releasing them records nothing, no pulse of 1.
TEST(HostileLine, TheDeadAreReleasedInOneStore) {
    UniqueLine line;
    auto [station, watcher] = AttachBoth(line);
    ASSERT_TRUE(station && watcher);
    ForeignWriter foreign(line);
    foreign.Put64(ForeignWriter::kDriving, ~std::uint64_t{1});
    std::uint32_t status = 0;
    ASSERT_TRUE(station->ReadModemStatus(status));
    EXPECT_EQ(status, 0U);
    std::vector<TPegelwechsel> changes;
    watcher->ReadChanges(changes);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(foreign.Word64(ForeignWriter::kDriving), 0U);
}

// A 1 that no live station drives goes back to 0 at the next look of any
// station, and the station says what happened; the third station's frame
// around it is recorded as it was driven. Each row leaves the line at rest
// before the foreign write.
TEST(HostileLine, AOneNobodyDrivesIsClearedAndReported) {
    const struct {
        const char* what;
        void (*write)(ForeignWriter&);
        const char* said;  // the start of the message
    } cases[] = {
        {"driving all ones while the stations are idle",
         [](ForeignWriter& w) { w.Put64(ForeignWriter::kDriving, ~std::uint64_t{0}); },
         ": ein anderes Programm hat in die Leitungsdatei geschrieben"},
        {"a 1 recorded that nobody drives", [](ForeignWriter& w) { w.AppendChange(true); },
         ": die Leitung stand auf 1, ohne dass eine Station sie treibt"},
    };
    for (const auto& c : cases) {
        UniqueLine line;
        auto [idle, watcher] = AttachBoth(line);
        OpenResult third = OpenVirtualLine(line.Name());
        ASSERT_TRUE(idle && watcher && third.port) << c.what;
        std::vector<TPegelwechsel> changes;
        watcher->ReadChanges(changes);
        ForeignWriter foreign(line);
        c.write(foreign);
        testing::internal::CaptureStderr();
        std::uint32_t status = 0;
        EXPECT_TRUE(idle->ReadModemStatus(status)) << c.what;
        third.port->SetOutput(PortOutput::SetRts);  // a start bit
        idle->ReadModemStatus(status);
        third.port->ReadModemStatus(status);
        EXPECT_EQ(status, kCtsBit) << c.what << ": the start bit is still there";
        third.port->SetOutput(PortOutput::ClearRts);
        idle->ReadModemStatus(status);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 0U) << c.what;
        EXPECT_EQ(foreign.Word64(ForeignWriter::kDriving), 0U) << c.what;
        EXPECT_NE(said.find("Leitung sim:" + line.Name() + c.said), std::string::npos) << c.what << ": " << said;
        // The station's own reader hears of it with its next changes, once.
        std::vector<TPegelwechsel> own;
        EXPECT_EQ(idle->ReadChanges(own).notice, said.substr(0, said.find('\n'))) << c.what;
        EXPECT_EQ(idle->ReadChanges(own).notice, "") << c.what;
        changes.clear();
        watcher->ReadChanges(changes);
        ASSERT_FALSE(changes.empty()) << c.what;
        EXPECT_FALSE(changes.back().Pegel) << c.what;
        for (std::size_t i = 1; i < changes.size(); ++i) {
            EXPECT_NE(changes[i].Pegel, changes[i - 1].Pegel) << c.what << " " << i;
        }
    }
}

// A station stopped (Ctrl+Z, a debugger) inside the ring lock, just before
// one of its writes, has its lock taken over; when it goes on, it finds that
// out and drops the write: no count put back, no entry overwritten, no lock
// of another cleared. The other station drives on meanwhile (the wait for a
// live holder is cut short here), and a watcher reads one consistent story.
TEST(HostileLine, AHolderStoppedInsideTheLockDropsWhatItWasWriting) {
    using vline::HolderWrite;
    vline::SetLiveHolderPatience(20'000'000);
    for (const HolderWrite at : {HolderWrite::kDriving, HolderWrite::kClaim, HolderWrite::kStamp,
                                 HolderWrite::kPublish, HolderWrite::kCount, HolderWrite::kRelease}) {
        const int row = static_cast<int>(at);
        UniqueLine line;
        auto [station, watcher] = AttachBoth(line);  // slot 0
        ASSERT_TRUE(station && watcher);
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        static HolderWrite stopAt;
        stopAt = at;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(30);
            OpenResult held = OpenVirtualLine(line.Name());  // slot 1: the lock reads 2 while it holds it
            vline::SetInsideLockHook([](HolderWrite write) {
                if (write == stopAt) {
                    vline::SetInsideLockHook(nullptr);
                    raise(SIGSTOP);
                }
            });
            bool intact = held.port && held.port->SetOutput(PortOutput::SetRts);
            char byte = 0;
            intact = intact && read(go[0], &byte, 1) == 1 && held.port->SetOutput(PortOutput::ClearRts);
            std::uint32_t status = 0;
            _exit(intact && held.port->ReadModemStatus(status) ? 0 : 1);
        }
        siginfo_t info{};
        ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &info, WSTOPPED), 0);
        ForeignWriter foreign(line);
        EXPECT_EQ(foreign.Word32(ForeignWriter::kRingLock), 2U) << row;
        for (const PortOutput drive : {PortOutput::SetRts, PortOutput::ClearRts, PortOutput::SetRts}) {  // the first waits the holder out
            EXPECT_TRUE(station->SetOutput(drive)) << row;
        }
        if (at == HolderWrite::kCount) {
            std::this_thread::sleep_for(2500ms);  // longer than anyone waits for the lock: none of its own waiting
        }
        kill(child, SIGCONT);
        const char byte = 1;
        ASSERT_EQ(write(go[1], &byte, 1), 1);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << row << ": the stopped station found its line broken";
        EXPECT_TRUE(station->SetOutput(PortOutput::ClearRts)) << row;
        std::vector<TPegelwechsel> changes;
        EXPECT_EQ(watcher->ReadChanges(changes), 0U) << row;
        EXPECT_EQ(watcher->Error(), 0) << row;
        EXPECT_EQ(changes.size(), foreign.Word64(ForeignWriter::kRecorded)) << row;
        for (std::size_t i = 0; i < changes.size(); ++i) {
            EXPECT_EQ(changes[i].Pegel, i % 2 == 0) << row << " " << i;
            EXPECT_TRUE(i == 0 || changes[i].ZeitNs >= changes[i - 1].ZeitNs) << row << " " << i;
        }
        EXPECT_FALSE(watcher->Level()) << row;
        EXPECT_EQ(foreign.Word64(ForeignWriter::kDriving), 0U) << row;
        EXPECT_EQ(foreign.Word32(ForeignWriter::kRingLock), 0U) << row;
        close(go[0]);
        close(go[1]);
    }
    vline::SetLiveHolderPatience(vline::kLiveHolderPatienceNs);
}

}  // namespace
}  // namespace linkwart
