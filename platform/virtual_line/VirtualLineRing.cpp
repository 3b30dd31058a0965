#include <sched.h>

#include <atomic>
#include <ctime>

#include "MonotonicTime.h"
#include "VirtualLineShared.h"

namespace linkwart::vline {
namespace {

constexpr int kSpinsBeforeSleeping = 100;
constexpr int kTriesBetweenHolderChecks = 64;
// Reading the newest entry fails only while a writer overwrites it, which
// takes the ring's size in further changes: a few quick tries are plenty.
constexpr int kNewestTries = 64;
// Stamps are taken before they are published; the slack covers clocks of
// different processors that disagree by a little.
constexpr std::int64_t kFutureSlackNs = 1'000'000;
// The lock is held for a few stores. A live holder that keeps it this long
// has been stopped, or its number was written there by someone else.
std::atomic<std::int64_t> takeOverAfterNs{kLiveHolderPatienceNs};
// A lock that cannot even be taken over (something keeps writing it).
constexpr std::int64_t kGiveUpAfterNs = 2'000'000'000;
// Turns in the lock that lose it, one after the other, before the line counts
// as broken: only a program that keeps writing the lock or `driving` gets
// there.
constexpr int kMostTurnsLost = 1000;
// `recorded` at its largest: one more change would wrap it.
constexpr std::uint64_t kNeverCounted = ~std::uint64_t{0};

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

bool IsSlotNumber(std::uint32_t holder) { return holder >= 1 && holder <= static_cast<std::uint32_t>(kSlots); }

// Whether the holder cannot be holding the lock: no slot at all, the caller
// itself (whose own threads take turns before they come here), a slot nobody
// holds (it died inside), or a live slot that kept it far longer than a few
// stores take.
bool HolderIsStale(int fd, std::uint32_t holder, std::uint32_t me, bool check, std::int64_t waitedNs) {
    if (!IsSlotNumber(holder) || holder == me) {
        return true;
    }
    return check && (waitedNs > takeOverAfterNs.load(std::memory_order_relaxed) || !SlotIsHeld(fd, static_cast<int>(holder) - 1));
}

bool LockRing(SharedLine* line, int fd, std::uint32_t me, std::int64_t start) {
    for (int tries = 0;; ++tries) {
        std::uint32_t holder = 0;
        if (line->ringLock.compare_exchange_weak(holder, me, std::memory_order_acquire)) {
            return true;
        }
        const bool check = tries % kTriesBetweenHolderChecks == kTriesBetweenHolderChecks - 1;
        const std::int64_t waited = check ? MonotonicNs() - start : 0;
        if (holder != 0 && HolderIsStale(fd, holder, me, check, waited) &&
            line->ringLock.compare_exchange_strong(holder, me, std::memory_order_acquire)) {
            return true;  // an entry its holder may have begun is not counted
        }
        if (waited > kGiveUpAfterNs) {
            return false;
        }
        Pause(tries);
    }
}

std::atomic<InsideLockHook> insideLockHook{nullptr};

// Whether the lock is still the caller's, looked at before `write`: a holder
// held up (stopped, swapped out) for longer than the others wait has had it
// taken over, and nobody but this station writes its number there again. The
// write itself is a compare-and-swap, which fails when the holder is held up
// between the look and the write.
bool MayWrite(SharedLine* line, std::uint32_t me, HolderWrite write) {
    const bool held = line->ringLock.load(std::memory_order_acquire) == me;
    if (const InsideLockHook hook = insideLockHook.load(std::memory_order_relaxed)) {
        hook(write);
    }
    return held;
}

// False when the lock was taken over meanwhile: the lock stays with the one
// who took it.
bool UnlockRing(SharedLine* line, std::uint32_t me) {
    if (const InsideLockHook hook = insideLockHook.load(std::memory_order_relaxed)) {
        hook(HolderWrite::kRelease);
    }
    return line->ringLock.compare_exchange_strong(me, 0, std::memory_order_release);
}

// Every write of a holder is a compare-and-swap from what it read, after a
// look at the lock: a holder that resumes after its lock was taken over finds
// the words moved on and drops its write, rather than putting back an old
// count or an old entry over the new holder's.
//
// Readers compare `sequence` before and after reading `stamp`, so the word
// goes to 0 first and gets its final value only after `stamp` is in place.
// The release of `stamp` publishes the 0 with it: a reader that sees the new
// stamp sees the 0 (or later) when it looks at `sequence` again. (Release
// and acquire on the words themselves rather than fences, which
// ThreadSanitizer cannot follow.)
enum class Recording { kDone, kLost, kFull };

Recording Record(SharedLine* line, std::uint32_t me, bool level) {
    const std::uint64_t n = line->recorded.load(std::memory_order_acquire);
    if (n == kNeverCounted) {
        return Recording::kFull;  // the count does not wrap: only a foreign write gets it here
    }
    RingEntry& entry = Ring(line)[n & (kRingEntries - 1)];
    std::uint64_t sequence = entry.sequence.load(std::memory_order_acquire);
    std::uint64_t stamp = entry.stamp.load(std::memory_order_acquire);
    // Complete already: another holder has counted it since this one read the
    // count, or one that lost the lock left it uncounted (then it is taken).
    const bool counted = sequence == n + 1 && line->recorded.load(std::memory_order_acquire) != n;
    if (counted || !MayWrite(line, me, HolderWrite::kClaim) ||
        !entry.sequence.compare_exchange_strong(sequence, 0, std::memory_order_relaxed)) {
        return Recording::kLost;
    }
    const auto time = static_cast<std::uint64_t>(MonotonicNs());
    std::uint64_t writing = 0;
    const bool written = MayWrite(line, me, HolderWrite::kStamp) &&
                         entry.stamp.compare_exchange_strong(stamp, time * 2 + (level ? 1 : 0),
                                                             std::memory_order_release) &&
                         MayWrite(line, me, HolderWrite::kPublish) &&
                         entry.sequence.compare_exchange_strong(writing, n + 1, std::memory_order_release) &&
                         MayWrite(line, me, HolderWrite::kCount);
    std::uint64_t count = n;
    return written && line->recorded.compare_exchange_strong(count, n + 1, std::memory_order_release)
               ? Recording::kDone
               : Recording::kLost;
}

// What one turn in the lock did; kLost: the lock was taken over before the
// turn's writes were all done, and what is left of them was dropped.
enum class Turn { kUnchanged, kRecorded, kRepaired, kBroken, kLost };

Turn UpdateHeld(SharedLine* line, std::uint32_t me, std::uint64_t clear, std::uint64_t set, bool repair) {
    TPegelwechsel newest;
    const Newest found = FindNewest(line, newest);
    if (found == Newest::kBroken && !repair) {
        return Turn::kBroken;
    }
    std::uint64_t driving = line->driving.load();
    const std::uint64_t wanted = (driving & ~clear) | set;
    if (wanted != driving &&
        (!MayWrite(line, me, HolderWrite::kDriving) || !line->driving.compare_exchange_strong(driving, wanted))) {
        return Turn::kLost;
    }
    const bool before = found == Newest::kFound && newest.Pegel;
    if (found != Newest::kBroken && (wanted != 0) == before) {
        return Turn::kUnchanged;
    }
    switch (Record(line, me, wanted != 0)) {
        case Recording::kDone:
            return found == Newest::kBroken ? Turn::kRepaired : Turn::kRecorded;
        case Recording::kFull:
            return Turn::kBroken;
        case Recording::kLost:
            break;
    }
    return Turn::kLost;
}

}  // namespace

std::int64_t MonotonicNs() { return MonotonicNow().count(); }

void SetLiveHolderPatience(std::int64_t ns) { takeOverAfterNs.store(ns); }

void SetInsideLockHook(InsideLockHook hook) { insideLockHook.store(hook); }

EntryState ReadEntryState(SharedLine* line, std::uint64_t n, TPegelwechsel& out) {
    RingEntry& entry = Ring(line)[n & (kRingEntries - 1)];
    if (entry.sequence.load(std::memory_order_acquire) != n + 1) {
        return EntryState::kOverwritten;
    }
    const std::uint64_t stamp = entry.stamp.load(std::memory_order_acquire);
    if (entry.sequence.load(std::memory_order_relaxed) != n + 1) {
        return EntryState::kOverwritten;
    }
    out.ZeitNs = static_cast<std::int64_t>(stamp >> 1);
    out.Pegel = (stamp & 1) != 0;
    return out.ZeitNs > MonotonicNs() + kFutureSlackNs ? EntryState::kFromTheFuture : EntryState::kComplete;
}

// No station changes the line this often between two looks of a reader (it
// would take minutes at the fastest).
constexpr std::uint64_t kMostChangesPerLook = std::uint64_t{1} << 32;

std::uint64_t ReadFrom(SharedLine* line, std::uint64_t& next, std::vector<TPegelwechsel>& out, bool& broken) {
    broken = false;
    const std::uint64_t recorded = line->recorded.load(std::memory_order_acquire);
    if (recorded < next || recorded - next > kMostChangesPerLook) {
        broken = true;  // the count never goes back, nor leaps
        return 0;
    }
    std::uint64_t lost = 0;
    if (recorded - next > kRingEntries) {
        lost = recorded - kRingEntries - next;
        next = recorded - kRingEntries;
    }
    for (; next < recorded; ++next) {
        TPegelwechsel change;
        const EntryState state = ReadEntryState(line, next, change);
        if (state == EntryState::kFromTheFuture) {
            broken = true;
            break;
        }
        if (state == EntryState::kComplete) {
            out.push_back(change);
        } else {
            ++lost;  // overwritten while this reader was on its way
        }
    }
    return lost;
}

Newest FindNewest(SharedLine* line, TPegelwechsel& out) {
    for (int tries = 0; tries < kNewestTries; ++tries) {
        const std::uint64_t recorded = line->recorded.load(std::memory_order_acquire);
        if (recorded == 0) {
            return Newest::kEmpty;
        }
        switch (ReadEntryState(line, recorded - 1, out)) {
            case EntryState::kComplete:
                return Newest::kFound;
            case EntryState::kFromTheFuture:
                return Newest::kBroken;
            case EntryState::kOverwritten:
                break;
        }
    }
    return Newest::kBroken;
}

// A holder that lost the lock tries again: its own drive must still reach
// the line. One whose change was counted while it lost the lock looks once
// more as well, since its change may have been overtaken by one it did not
// see; a look that finds the ring agreeing with `driving` records nothing.
// Each turn waits for the lock afresh: the time a holder was stopped is no
// time it waited.
Update UpdateDrive(SharedLine* line, int fd, int slot, std::uint64_t clear, std::uint64_t set, bool repair) {
    const auto me = static_cast<std::uint32_t>(slot + 1);
    Update done = Update::kUnchanged;
    for (int turns = 0; turns < kMostTurnsLost; ++turns) {
        if (!LockRing(line, fd, me, MonotonicNs())) {
            return Update::kBroken;
        }
        const Turn turn = UpdateHeld(line, me, clear, set, repair);
        const bool held = UnlockRing(line, me);
        if (turn == Turn::kRecorded || turn == Turn::kRepaired) {
            AnnounceChange(line);
            done = Update::kRecorded;
        }
        if (turn == Turn::kBroken) {
            return Update::kBroken;
        }
        if (turn != Turn::kLost && held) {
            return done;
        }
        repair = repair && turn != Turn::kRepaired;
    }
    return Update::kBroken;  // something keeps writing the words of the lock's holder
}

std::uint64_t DeadDrivers(SharedLine* line, int fd, std::uint64_t own) {
    const std::uint64_t others = line->driving.load() & ~own;
    std::uint64_t dead = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::uint64_t bit = std::uint64_t{1} << slot;
        if ((others & bit) != 0 && !SlotIsHeld(fd, slot)) {
            dead |= bit;
        }
    }
    return dead;
}

void ForgetStaleLock(SharedLine* line, int slot) {
    auto stale = static_cast<std::uint32_t>(slot + 1);
    line->ringLock.compare_exchange_strong(stale, 0);
}

}  // namespace linkwart::vline
