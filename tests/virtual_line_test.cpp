#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "Child.h"
#include "LineName.h"
#include "Listener.h"
#include "StationPair.h"
#include "VirtualLine.h"
#include "VirtualLineFile.h"
#include "mTNetzHW.h"
#include "mTSender.h"

namespace linkwart {
namespace {

using namespace std::chrono_literals;
using test::InChild;
using test::UniqueLine;

bool Cts(ComPort& port) {
    std::uint32_t status = 0;
    EXPECT_TRUE(port.ReadModemStatus(status));
    return (status & kCtsBit) != 0;
}

PortHandle Attach(const UniqueLine& line) {
    OpenResult opened = OpenVirtualLine(line.Name());
    EXPECT_EQ(opened.error, 0);
    return std::move(opened.port);
}

TEST(VirtualLine, WiredOrOverManyStationsEachHearingItself) {
    UniqueLine line;
    std::vector<PortHandle> stations;
    for (int i = 0; i < 10; ++i) {
        stations.push_back(Attach(line));
    }
    for (auto& station : stations) {
        EXPECT_FALSE(Cts(*station));
    }
    stations[3]->SetOutput(PortOutput::SetRts);
    stations[7]->SetOutput(PortOutput::SetRts);
    stations[7]->SetOutput(PortOutput::ClearDtr);  // DTR is not the line
    for (auto& station : stations) {
        EXPECT_TRUE(Cts(*station));
    }
    stations[3]->SetOutput(PortOutput::ClearRts);
    EXPECT_TRUE(Cts(*stations[0]));
    stations[7]->SetOutput(PortOutput::ClearRts);
    for (auto& station : stations) {
        EXPECT_FALSE(Cts(*station));
    }
}

TEST(VirtualLine, AStationThatLeavesStopsDriving) {
    UniqueLine line;
    PortHandle listener = Attach(line);
    PortHandle talker = Attach(line);
    talker->SetOutput(PortOutput::SetRts);
    EXPECT_TRUE(Cts(*listener));
    talker.reset();
    EXPECT_FALSE(Cts(*listener));
}

// A station in a child process that drives 1 and waits to be killed.
pid_t StationDrivingOne(const UniqueLine& line) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        OpenResult opened = OpenVirtualLine(line.Name());
        opened.port->SetOutput(PortOutput::SetRts);
        const char byte = 1;
        (void)!write(ready[1], &byte, 1);
        pause();  // killed, without a chance to clean up
        _exit(0);
    }
    char byte = 0;
    EXPECT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    close(ready[1]);
    return child;
}

void Kill(pid_t child) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

TEST(VirtualLine, AStationThatCrashesStopsDriving) {
    UniqueLine line;
    PortHandle listener = Attach(line);
    const pid_t child = StationDrivingOne(line);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(Cts(*listener));
    Kill(child);
    EXPECT_FALSE(Cts(*listener));
}

TEST(VirtualLine, OnlyItsOwnerMayAttach) {
    UniqueLine line;
    PortHandle station = Attach(line);
    struct stat info {};
    ASSERT_EQ(stat(line.ObjectPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    EXPECT_EQ(info.st_uid, geteuid());
}

// What `Oeffne(device)` returns in a child process that runs as
// the unprivileged user nobody, as text.
std::string ErrorAsNobody(const std::string& device) {
    return InChild([&device]() -> std::string {
        if (setgid(65534) != 0 || setuid(65534) != 0) {
            return "setuid failed";
        }
        TNetzHW netz;
        return std::to_string(netz.Oeffne(device));
    });
}

// Another user's station cannot attach to a line, nor, the other way round,
// can root join a line that another user made.
TEST(VirtualLine, AnotherUsersStationIsRefused) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as a second user";
    }
    UniqueLine line;
    PortHandle owner = Attach(line);
    EXPECT_EQ(ErrorAsNobody(line.Device()), "13");
    owner.reset();
    shm_unlink(("/linkwart-" + line.Name()).c_str());

    UniqueLine nobodys;
    Attach(nobodys).reset();  // made, and left, as if by nobody
    ASSERT_EQ(chown(nobodys.ObjectPath().c_str(), 65534, 65534), 0);
    OpenResult opened = OpenVirtualLine(nobodys.Name());
    EXPECT_EQ(opened.port, nullptr);
    EXPECT_EQ(opened.error, EACCES);
}

TEST(VirtualLine, NamesThatCouldLeaveTheFolderAreRefused) {
    for (const char* name : {"", "a/b", "../x", ".hidden", "with space", "tab\t"}) {
        OpenResult opened = OpenVirtualLine(name);
        EXPECT_EQ(opened.port, nullptr) << name;
        EXPECT_EQ(opened.error, EINVAL) << name;
    }
}

TEST(VirtualLine, AWaiterWakesOnAChangeNotAtItsTimeout) {
    UniqueLine line;
    PortHandle listener = Attach(line);
    PortHandle talker = Attach(line);
    EXPECT_FALSE(Cts(*listener));
    std::thread driver([&talker] {
        std::this_thread::sleep_for(50ms);
        talker->SetOutput(PortOutput::SetRts);
    });
    const auto start = std::chrono::steady_clock::now();
    while (!Cts(*listener)) {
        listener->WaitForInputChange(30s, 30s);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    driver.join();
}

TEST(TNetzHW, APortChangeEndsAWaitOnTheOldPort) {
    UniqueLine line;
    TNetzHW netz;
    netz.Oeffne(line.Device());
    EXPECT_FALSE(netz.LiesLeitung());
    const auto start = std::chrono::steady_clock::now();
    std::thread receiver([&netz] { netz.WarteAufAenderung(60s, 60s); });
    std::this_thread::sleep_for(50ms);
    netz.Schliesse();
    receiver.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);  // not the wait's whole minute
}

std::size_t OpenDescriptors() {
    const std::filesystem::directory_iterator fds("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(fds), end(fds)));
}

// A thousand port changes, a third of them to a port that cannot be opened,
// while a sender, the receiver and a reader of the level work the driver:
// the sanitizer builds check that nobody touches a port that is gone, and no
// descriptor is left behind.
TEST(TNetzHW, AThousandPortChangesWhileASenderAndTheReceiverRun) {
    UniqueLine first;
    UniqueLine second;
    int fehlschlaege = 0;
    const std::size_t fdsBefore = OpenDescriptors();
    {
        const std::string geraete[] = {first.Device(), second.Device(), "/nonexistent/linkwart-test"};
        TNetzHW netz;
        netz.Oeffne(geraete[0]);
        test::Listener listener(netz, 1000, 3);
        auto* sender = new TSender;
        sender->SetBaud(1000);
        sender->SetZAdr(3);
        sender->SetNetz(&netz);
        sender->SetText(std::string(10000, 'x'));
        const auto senderExit = sender->ExitSignal();
        sender->Resume();
        std::atomic<bool> stop{false};
        std::thread leser([&] {
            while (!stop.load()) {
                netz.LiesLeitung();
            }
        });

        for (int i = 0; i < 1000; ++i) {
            netz.Schliesse();
            const int fehler = netz.Oeffne(geraete[i % 3]);
            fehlschlaege += fehler != 0 ? 1 : 0;
            EXPECT_TRUE(fehler == 0 || fehler == ENOENT) << fehler;
            std::this_thread::sleep_for(200us);  // spread over a dozen frames
        }
        stop.store(true);
        leser.join();
        sender->Terminate();
        EXPECT_TRUE(senderExit->WaitFor(30s));
    }
    EXPECT_EQ(fehlschlaege, 333);
    EXPECT_EQ(OpenDescriptors(), fdsBefore);
}

TEST(TNetzHW, OpensAVirtualLineAgainAfterAFailedOpen) {
    UniqueLine line;
    TNetzHW netz;
    EXPECT_EQ(netz.Oeffne("/nonexistent/linkwart-test"), ENOENT);
    netz.Schliesse();
    EXPECT_EQ(netz.Oeffne(line.Device()), 0);
    netz.SetzeLeitung(true);
    EXPECT_TRUE(netz.LiesLeitung());
}

std::int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::unique_ptr<VirtualLineWatcher> Watch(const UniqueLine& line) {
    int error = -1;
    auto watcher = VirtualLineWatcher::Open(line.Name(), error);
    EXPECT_EQ(error, 0);
    return watcher;
}

// With nobody left on the line but a watcher, the watcher clears the drive of
// the station that died, and the line records the 0 at that moment.
TEST(VirtualLineRing, AWatcherAloneClearsTheDriveOfAStationThatCrashed) {
    UniqueLine line;
    auto watcher = Watch(line);
    const pid_t child = StationDrivingOne(line);
    ASSERT_GT(child, 0);
    std::vector<TPegelwechsel> changes;
    watcher->ReadChanges(changes);
    EXPECT_TRUE(watcher->Level());
    Kill(child);
    const std::int64_t before = MonotonicNs();
    changes.clear();
    EXPECT_EQ(watcher->ReadChanges(changes), 0U);
    ASSERT_EQ(changes.size(), 1U);
    EXPECT_FALSE(changes[0].Pegel);
    EXPECT_GE(changes[0].ZeitNs, before);
    EXPECT_FALSE(watcher->Level());
    PortHandle station = Attach(line);  // the slot the watcher borrowed is free again: it takes slot 0
    ASSERT_NE(station, nullptr);
    station->SetOutput(PortOutput::SetRts);
    EXPECT_TRUE(watcher->Level());
}

// Two stations overlap as in a collision: the line records the wired OR
// only, each change once, in order, at a time between the calls around it.
TEST(VirtualLineRing, RecordsEveryChangeOfTheWiredOrWithItsTime) {
    UniqueLine line;
    auto watcher = Watch(line);
    PortHandle a = Attach(line);
    PortHandle b = Attach(line);
    const struct {
        ComPort* station;
        PortOutput function;
        bool changesLevel;
    } steps[] = {{a.get(), PortOutput::SetRts, true}, {b.get(), PortOutput::SetRts, false}, {a.get(), PortOutput::ClearRts, false}, {a.get(), PortOutput::ClearDtr, false},
                 {b.get(), PortOutput::ClearRts, true}, {b.get(), PortOutput::ClearRts, false}, {a.get(), PortOutput::SetRts, true},  {a.get(), PortOutput::ClearRts, true}};
    std::vector<std::pair<std::int64_t, std::int64_t>> windows;
    bool level = false;
    for (const auto& step : steps) {
        const std::int64_t before = MonotonicNs();
        EXPECT_TRUE(step.station->SetOutput(step.function));
        if (step.changesLevel) {
            windows.emplace_back(before, MonotonicNs());
        }
    }
    std::vector<TPegelwechsel> changes;
    EXPECT_EQ(watcher->ReadChanges(changes), 0U);
    ASSERT_EQ(changes.size(), windows.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        level = !level;
        EXPECT_EQ(changes[i].Pegel, level) << i;
        EXPECT_GE(changes[i].ZeitNs, windows[i].first) << i;
        EXPECT_LE(changes[i].ZeitNs, windows[i].second) << i;
    }
    EXPECT_FALSE(watcher->Level());
    changes.clear();
    EXPECT_EQ(watcher->ReadChanges(changes), 0U);
    EXPECT_TRUE(changes.empty());  // each change is handed out once
}

// A sender's look (PeekInput) tells the level and since when, and leaves the
// receiver's wait alone: a change the sender saw still ends the receiver's
// wait on the same port, and what the receiver read stays what it read.
TEST(VirtualLineRing, ASendersLookLeavesTheReceiversWaitAlone) {
    UniqueLine line;
    PortHandle station = Attach(line);
    PortHandle talker = Attach(line);
    std::uint32_t status = 0;
    std::optional<std::chrono::nanoseconds> since;
    ASSERT_TRUE(station->PeekInput(status, since));
    EXPECT_EQ(status, 0U);
    EXPECT_EQ(since, std::chrono::nanoseconds{0});  // never changed: at rest since long before
    EXPECT_FALSE(Cts(*station));

    const std::int64_t before = MonotonicNs();
    talker->SetOutput(PortOutput::SetRts);
    const std::int64_t after = MonotonicNs();
    ASSERT_TRUE(station->PeekInput(status, since));
    EXPECT_EQ(status, kCtsBit);
    ASSERT_TRUE(since.has_value());
    EXPECT_GE(since->count(), before);
    EXPECT_LE(since->count(), after);
    EXPECT_FALSE(station->LastChangeTime().has_value());  // the receiver read nothing since

    const auto start = std::chrono::steady_clock::now();
    station->WaitForInputChange(10s, 10s);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "the receiver slept through a change";
    EXPECT_TRUE(Cts(*station));
}

// The moment a station reads for the level is the recorded one, not the
// moment it read.
TEST(VirtualLineRing, AStationKnowsWhenTheLevelItReadBegan) {
    UniqueLine line;
    PortHandle listener = Attach(line);
    PortHandle talker = Attach(line);
    EXPECT_FALSE(Cts(*listener));
    EXPECT_FALSE(listener->LastChangeTime().has_value());  // never changed yet
    const std::int64_t before = MonotonicNs();
    talker->SetOutput(PortOutput::SetRts);
    const std::int64_t after = MonotonicNs();
    std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(Cts(*listener));
    ASSERT_TRUE(listener->LastChangeTime().has_value());
    EXPECT_GE(listener->LastChangeTime()->count(), before);
    EXPECT_LE(listener->LastChangeTime()->count(), after);
}

TEST(VirtualLineRing, AReaderThatFellBehindLearnsHowManyChangesItLost) {
    UniqueLine line;
    auto watcher = Watch(line);
    PortHandle talker = Attach(line);
    const std::uint64_t driven = 3 * 4096 + 7;
    for (std::uint64_t i = 0; i < driven; ++i) {
        talker->SetOutput(i % 2 == 0 ? PortOutput::SetRts : PortOutput::ClearRts);
    }
    std::vector<TPegelwechsel> changes;
    const std::uint64_t lost = watcher->ReadChanges(changes);
    EXPECT_GT(lost, 0U);
    EXPECT_EQ(lost + changes.size(), driven);
    EXPECT_TRUE(changes.back().Pegel);  // the newest survives: the last drive was PortOutput::SetRts
    for (std::size_t i = 1; i < changes.size(); ++i) {
        EXPECT_NE(changes[i].Pegel, changes[i - 1].Pegel) << i;
        EXPECT_GE(changes[i].ZeitNs, changes[i - 1].ZeitNs) << i;
    }
}

// A watcher takes no slot: with 64 stations attached it still attaches, and
// nothing it does moves the line.
TEST(VirtualLineRing, AWatcherNeverTakesASlotNorDrives) {
    UniqueLine line;
    std::vector<PortHandle> stations;
    for (int i = 0; i < 64; ++i) {
        stations.push_back(Attach(line));
    }
    EXPECT_EQ(OpenVirtualLine(line.Name()).error, EBUSY);
    auto watcher = Watch(line);
    ASSERT_NE(watcher, nullptr);
    EXPECT_FALSE(watcher->Level());
    stations[63]->SetOutput(PortOutput::SetRts);
    EXPECT_TRUE(watcher->Level());
    watcher.reset();
    EXPECT_TRUE(Cts(*stations[0]));
}

TEST(VirtualLineRing, AWatcherWakesOnAChangeAndOnCancel) {
    UniqueLine line;
    auto watcher = Watch(line);
    PortHandle talker = Attach(line);
    std::vector<TPegelwechsel> changes;
    watcher->ReadChanges(changes);
    std::thread driver([&talker] {
        std::this_thread::sleep_for(20ms);
        talker->SetOutput(PortOutput::SetRts);
    });
    const auto start = std::chrono::steady_clock::now();
    while (changes.empty()) {
        watcher->WaitForChange(30s);
        watcher->ReadChanges(changes);
    }
    driver.join();
    std::thread canceller([&watcher] {
        std::this_thread::sleep_for(20ms);
        watcher->CancelWait();
    });
    watcher->WaitForChange(30s);
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);  // neither wait ran its course
}


std::string Bytes(std::initializer_list<std::uint32_t> words, std::size_t size) {
    std::string bytes(size, '\0');
    std::memcpy(bytes.data(), std::data(words), std::min(size, words.size() * 4));
    return bytes;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whatever already sits under a line's name is looked at before anything is
// written: what is not a line of this version stays as it was.
TEST(VirtualLine, ChecksWhatItFindsBeforeWritingToIt) {
    const std::uint32_t magic = 0x4C56574C;  // "LWVL"
    const struct {
        const char* what;
        std::string contents;
        int error;
    } cases[] = {
        {"a text file", "important\n", EPROTO},
        {"zeros, then data", Bytes({0, 0, 0x41414141}, 128), EPROTO},
        {"a line of the first version", Bytes({magic, 1}, 128), EPROTO},
        {"a line of a later version", Bytes({magic, 3}, 128 + 4096 * 16), EPROTO},
        {"zeros, then data, at a line's size", Bytes({0, 0, 0, 0, 7}, 128 + 4096 * 16), EPROTO},
    };
    for (const auto& c : cases) {
        UniqueLine line;
        std::ofstream(line.ObjectPath(), std::ios::binary) << c.contents;
        ASSERT_EQ(chmod(line.ObjectPath().c_str(), 0644), 0);
        OpenResult opened = OpenVirtualLine(line.Name());
        EXPECT_EQ(opened.error, c.error) << c.what;
        EXPECT_EQ(ReadAll(line.ObjectPath()), c.contents) << c.what;
        struct stat info {};
        ASSERT_EQ(stat(line.ObjectPath().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0644U) << c.what;
    }
}

TEST(VirtualLine, RefusesWhatIsNotAPlainFileOfItsOwn) {
    UniqueLine directory;
    ASSERT_EQ(mkdir(directory.ObjectPath().c_str(), 0700), 0);
    UniqueLine fifo;
    ASSERT_EQ(mkfifo(fifo.ObjectPath().c_str(), 0600), 0);
    UniqueLine link;
    ASSERT_EQ(symlink("/etc/hostname", link.ObjectPath().c_str()), 0);
    UniqueLine hardLink;
    const std::string other = "/dev/shm/lwtest-other-" + hardLink.Name();
    std::ofstream(other) << "";  // empty: a line would be made of it, were it one
    ASSERT_EQ(::link(other.c_str(), hardLink.ObjectPath().c_str()), 0);
    const struct {
        const UniqueLine& line;
        int error;
    } cases[] = {{directory, EEXIST}, {fifo, EEXIST}, {link, ELOOP}, {hardLink, EMLINK}};
    for (const auto& c : cases) {
        EXPECT_EQ(OpenVirtualLine(c.line.Name()).error, c.error) << c.line.Name();
    }
    EXPECT_EQ(ReadAll(other), "");
    rmdir(directory.ObjectPath().c_str());
    unlink(other.c_str());
}

// A line emptied (say with truncate -s 0, to start afresh) while nobody is
// attached becomes a line again.
TEST(VirtualLine, AnEmptiedLineIsALineAgain) {
    UniqueLine line;
    Attach(line).reset();
    ASSERT_EQ(truncate(line.ObjectPath().c_str(), 0), 0);
    PortHandle station = Attach(line);
    ASSERT_NE(station, nullptr);
    station->SetOutput(PortOutput::SetRts);
    EXPECT_TRUE(Cts(*station));
}

// Two stations, one sending and one receiving, while `damage` is done to
// their line; returns what each told its user, as "sender:<errors> receiver:<errors>",
// or how the process ended when it did not survive.
std::string WhatStationsSayWhenTheLineIsDamaged(const UniqueLine& line, void (*damage)(const std::string&)) {
    return InChild([&line, damage] {
        test::StationPair pair(line.Device());
        auto& stations = pair.stations;
        std::atomic<bool> stop{false};
        std::thread sender([&] {
            for (bool level = true; !stop.load(); level = !level) {
                stations[0].SetzeLeitung(level);
            }
        });
        std::thread receiver([&] {
            while (!stop.load()) {
                stations[1].LiesLeitung();
                stations[1].WarteAufAenderung(1ms, 1ms);
            }
        });
        std::this_thread::sleep_for(20ms);
        damage(line.ObjectPath());
        // Each says so once; a while longer shows that neither says it twice.
        pair.WaitForSayings(2, 10s);
        std::this_thread::sleep_for(50ms);
        stop.store(true);
        sender.join();
        receiver.join();
        return pair.Said();
    });
}

TEST(VirtualLine, StationsOutliveTheirLineAndEachSaysSoOnce) {
    const struct {
        const char* what;
        void (*damage)(const std::string& path);
        const char* said;
    } cases[] = {
        {"emptied", [](const std::string& path) { (void)!truncate(path.c_str(), 0); }, "sender:5; receiver:5;"},
        {"shortened", [](const std::string& path) { (void)!truncate(path.c_str(), 100); }, "sender:5; receiver:5;"},
        {"deleted", [](const std::string& path) { unlink(path.c_str()); }, "sender:43; receiver:43;"},
        {"overwritten by a shorter file", [](const std::string& path) { std::ofstream(path) << "x\n"; },
         "sender:5; receiver:5;"},
        {"overwritten in place",
         [](const std::string& path) {
             const int fd = open(path.c_str(), O_WRONLY);
             (void)!pwrite(fd, "garbage!", 8, 0);
             close(fd);
         },
         "sender:5; receiver:5;"},
    };
    for (const auto& c : cases) {
        UniqueLine line;
        EXPECT_EQ(WhatStationsSayWhenTheLineIsDamaged(line, c.damage), c.said) << c.what;
    }
}

// A station that died inside the ring lock leaves its slot number there;
// the others take the lock over once they see that slot is free.
TEST(VirtualLineRing, ALockLeftByADeadStationIsTakenOver) {
    UniqueLine line;
    PortHandle station = Attach(line);
    const int fd = open(line.ObjectPath().c_str(), O_RDWR);
    auto* header = static_cast<std::uint32_t*>(mmap(nullptr, 64, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    ASSERT_NE(header, MAP_FAILED);
    const std::uint32_t freeSlot = 40;
    __atomic_store_n(&header[3], freeSlot + 1, __ATOMIC_SEQ_CST);  // ringLock, documented at offset 12
    EXPECT_TRUE(station->SetOutput(PortOutput::SetRts));
    EXPECT_TRUE(Cts(*station));
    EXPECT_EQ(__atomic_load_n(&header[3], __ATOMIC_SEQ_CST), 0U);
    munmap(header, 64);
    close(fd);
}

// Stations driving at once from threads of their own: the ring still tells
// one consistent story, each change the opposite of the one before, in time order.
TEST(VirtualLineRing, StationsDrivingAtOnceLeaveAConsistentRecord) {
    UniqueLine line;
    auto watcher = Watch(line);
    std::vector<PortHandle> stations;
    for (int i = 0; i < 4; ++i) {
        stations.push_back(Attach(line));
    }
    std::vector<std::thread> drivers;
    for (auto& station : stations) {
        drivers.emplace_back([&station] {
            for (int i = 0; i < 500; ++i) {  // at most 2000 changes: the ring keeps them all
                station->SetOutput(i % 2 == 0 ? PortOutput::SetRts : PortOutput::ClearRts);
            }
        });
    }
    for (auto& driver : drivers) {
        driver.join();
    }
    std::vector<TPegelwechsel> changes;
    EXPECT_EQ(watcher->ReadChanges(changes), 0U);
    ASSERT_FALSE(changes.empty());
    EXPECT_TRUE(changes.front().Pegel);
    EXPECT_FALSE(changes.back().Pegel);  // every station ended at 0
    for (std::size_t i = 1; i < changes.size(); ++i) {
        ASSERT_NE(changes[i].Pegel, changes[i - 1].Pegel) << i;
        ASSERT_GE(changes[i].ZeitNs, changes[i - 1].ZeitNs) << i;
    }
}

// What a station attaching finds in an object of a line's size, read whole,
// and its first word read again after that: another station may stamp and
// use the line between the two reads.
TEST(VirtualLine, ContentsOfALineSizedObject) {
    const std::uint32_t magic = 0x4C56574C;
    const std::size_t words = (128 + 4096 * 16) / 4;
    const auto contents = [words](std::initializer_list<std::pair<std::size_t, std::uint32_t>> set) {
        std::vector<std::uint32_t> all(words, 0);
        for (const auto& [at, value] : set) {
            all[at] = value;
        }
        return all;
    };
    const struct {
        const char* what;
        std::vector<std::uint32_t> read;
        std::uint32_t magicAfter;
        int error;
    } cases[] = {
        {"all zeros", contents({}), 0, 0},
        {"all zeros, stamped since", contents({}), magic, 0},
        {"a line", contents({{0, magic}, {1, 2}, {4, 1}}), magic, 0},
        {"a line being stamped", contents({{0, magic}}), magic, 0},
        {"stamped and driven while it was read", contents({{4, 1}, {32, 1}}), magic, 0},
        {"zeros, then data", contents({{4, 1}}), 0, EPROTO},
        {"a later version", contents({{0, magic}, {1, 3}}), magic, EPROTO},
        {"another first word", contents({{0, 0x41414141}}), 0x41414141, EPROTO},
        {"too short", std::vector<std::uint32_t>(32, 0), 0, EPROTO},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vline::CheckContents(c.read, c.magicAfter), c.error) << c.what;
    }
}

// Twelve stations attach to a new line at the same moment, three hundred
// times: none is refused, and each gets a slot of its own.
TEST(VirtualLine, StationsAttachingToANewLineAtOnceAreAllLetIn) {
    constexpr int kStations = 12;
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        UniqueLine line;
        std::atomic<int> waiting{kStations};
        std::vector<OpenResult> opened(kStations);
        std::vector<std::thread> attaching;
        for (int i = 0; i < kStations; ++i) {
            attaching.emplace_back([&, i] {
                waiting.fetch_sub(1);
                while (waiting.load() > 0) {
                    std::this_thread::yield();
                }
                opened[static_cast<std::size_t>(i)] = OpenVirtualLine(line.Name());
            });
        }
        for (auto& thread : attaching) {
            thread.join();
        }
        for (const OpenResult& result : opened) {
            refused += result.error != 0 ? 1 : 0;
            EXPECT_EQ(result.error, 0) << "round " << round;
        }
        ASSERT_EQ(refused, 0) << "round " << round;
    }
}

// A line whose count a foreign write set to its largest value cannot count
// on: a station attaching refuses it rather than wrap the count to 0.
TEST(VirtualLineRing, ACountThatCannotGoOnIsNotWrapped) {
    UniqueLine line;
    Attach(line).reset();
    const int fd = open(line.ObjectPath().c_str(), O_RDWR);
    auto* header = static_cast<std::uint64_t*>(mmap(nullptr, 64, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    ASSERT_NE(header, MAP_FAILED);
    __atomic_store_n(&header[3], ~std::uint64_t{0}, __ATOMIC_SEQ_CST);  // recorded, documented at offset 24
    EXPECT_EQ(OpenVirtualLine(line.Name()).error, EIO);
    EXPECT_EQ(__atomic_load_n(&header[3], __ATOMIC_SEQ_CST), ~std::uint64_t{0});
    munmap(header, 64);
    close(fd);
}

}  // namespace
}  // namespace linkwart
