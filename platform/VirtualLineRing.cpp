#include <fcntl.h>
#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <ctime>

#include "MonotonicTime.h"
#include "VirtualLineShared.h"

namespace linkwart::vline {
namespace {

constexpr int kSpinsBeforeSleeping = 100;
constexpr int kTriesBetweenHolderChecks = 64;

// The lock is held for a few stores; a holder that does not let go within a
// few tries has been preempted or has died. A real-time waiter must not spin
// on yield alone: on a single processor the holder would never run again.
void Pause(int tries) {
    if (tries < kSpinsBeforeSleeping) {
        sched_yield();
        return;
    }
    const timespec pause{0, 20'000};
    nanosleep(&pause, nullptr);
}

void LockRing(SharedLine* line, int fd, int slot) {
    const auto me = static_cast<std::uint32_t>(slot + 1);
    for (int tries = 0;; ++tries) {
        std::uint32_t holder = 0;
        if (line->ringLock.compare_exchange_weak(holder, me, std::memory_order_acquire)) {
            return;
        }
        // Another thread of this station holds it when holder == me: wait.
        const bool check = tries % kTriesBetweenHolderChecks == kTriesBetweenHolderChecks - 1;
        if (check && holder != 0 && holder != me && !SlotIsHeld(fd, static_cast<int>(holder) - 1) &&
            line->ringLock.compare_exchange_strong(holder, me, std::memory_order_acquire)) {
            return;  // its holder died inside: the entry it may have begun is not counted
        }
        Pause(tries);
    }
}

void UnlockRing(SharedLine* line) { line->ringLock.store(0, std::memory_order_release); }

// Readers compare `sequence` before and after reading `stamp`, so the word
// goes to 0 first and gets its final value only after `stamp` is in place.
// The release store of `stamp` publishes the 0 with it: a reader that sees
// the new stamp sees the 0 (or later) when it looks at `sequence` again.
// (Release and acquire on the words themselves rather than fences, which
// ThreadSanitizer cannot follow.)
void Record(SharedLine* line, bool level) {
    const std::uint64_t n = line->recorded.load(std::memory_order_relaxed);
    RingEntry& entry = Ring(line)[n & (kRingEntries - 1)];
    entry.sequence.store(0, std::memory_order_relaxed);
    const auto time = static_cast<std::uint64_t>(MonotonicNs());
    entry.stamp.store(time * 2 + (level ? 1 : 0), std::memory_order_release);
    entry.sequence.store(n + 1, std::memory_order_release);
    line->recorded.store(n + 1, std::memory_order_release);
}

}  // namespace

std::int64_t MonotonicNs() { return MonotonicNow().count(); }

bool ReadEntry(SharedLine* line, std::uint64_t n, Recorded& out) {
    RingEntry& entry = Ring(line)[n & (kRingEntries - 1)];
    if (entry.sequence.load(std::memory_order_acquire) != n + 1) {
        return false;
    }
    const std::uint64_t stamp = entry.stamp.load(std::memory_order_acquire);
    if (entry.sequence.load(std::memory_order_relaxed) != n + 1) {
        return false;
    }
    out.timeNs = static_cast<std::int64_t>(stamp >> 1);
    out.level = (stamp & 1) != 0;
    return true;
}

std::uint64_t ReadFrom(SharedLine* line, std::uint64_t& next, std::vector<LineChange>& out) {
    const std::uint64_t recorded = line->recorded.load(std::memory_order_acquire);
    std::uint64_t lost = 0;
    if (recorded - next > kRingEntries) {
        lost = recorded - kRingEntries - next;
        next = recorded - kRingEntries;
    }
    for (; next < recorded; ++next) {
        Recorded change;
        if (ReadEntry(line, next, change)) {
            out.push_back({change.timeNs, change.level});
        } else {
            ++lost;  // overwritten while this reader was on its way
        }
    }
    return lost;
}

bool ReadNewest(SharedLine* line, Recorded& out) {
    for (;;) {
        const std::uint64_t recorded = line->recorded.load(std::memory_order_acquire);
        if (recorded == 0) {
            return false;
        }
        if (ReadEntry(line, recorded - 1, out)) {
            return true;
        }
    }
}

bool UpdateDrive(SharedLine* line, int fd, int slot, std::uint64_t clear, std::uint64_t set) {
    LockRing(line, fd, slot);
    const std::uint64_t driving = (line->driving.load() & ~clear) | set;
    line->driving.store(driving);
    Recorded newest;
    const bool before = ReadNewest(line, newest) && newest.level;
    const bool changed = (driving != 0) != before;
    if (changed) {
        Record(line, driving != 0);
    }
    UnlockRing(line);
    if (changed) {
        AnnounceChange(line);
    }
    return changed;
}

void ForgetStaleLock(SharedLine* line, int slot) {
    auto stale = static_cast<std::uint32_t>(slot + 1);
    line->ringLock.compare_exchange_strong(stale, 0);
}

void AnnounceChange(SharedLine* line) {
    line->changes.fetch_add(1);
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&line->changes), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

void WaitWhileUnchanged(SharedLine* line, std::uint32_t seen, std::int64_t timeoutNs) {
    const timespec relative = ToTimespec(std::chrono::nanoseconds{timeoutNs});
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&line->changes), FUTEX_WAIT, seen, &relative, nullptr, 0);
}

bool SlotIsHeld(int fd, int slot) {
    flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kLockOffset + slot;
    lock.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &lock) != 0) {
        return true;  // cannot tell: leave the drive alone
    }
    return lock.l_type != F_UNLCK;
}

}  // namespace linkwart::vline
