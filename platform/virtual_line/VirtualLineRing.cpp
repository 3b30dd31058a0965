#include <sched.h>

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
// is not holding it at all: its number was written there by someone else.
constexpr std::int64_t kTakeOverAfterNs = 1'000'000'000;
// A lock that cannot even be taken over (something keeps writing it).
constexpr std::int64_t kGiveUpAfterNs = 2'000'000'000;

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
    return check && (waitedNs > kTakeOverAfterNs || !SlotIsHeld(fd, static_cast<int>(holder) - 1));
}

bool LockRing(SharedLine* line, int fd, int slot) {
    const auto me = static_cast<std::uint32_t>(slot + 1);
    const std::int64_t start = MonotonicNs();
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

Update UpdateDrive(SharedLine* line, int fd, int slot, std::uint64_t clear, std::uint64_t set, bool repair) {
    if (!LockRing(line, fd, slot)) {
        return Update::kBroken;
    }
    TPegelwechsel newest;
    const Newest found = FindNewest(line, newest);
    if (found == Newest::kBroken && !repair) {
        UnlockRing(line);
        return Update::kBroken;
    }
    const std::uint64_t driving = (line->driving.load() & ~clear) | set;
    line->driving.store(driving);
    const bool before = found == Newest::kFound && newest.Pegel;
    const bool changed = found == Newest::kBroken || (driving != 0) != before;
    if (changed) {
        Record(line, driving != 0);
    }
    UnlockRing(line);
    if (changed) {
        AnnounceChange(line);
    }
    if (found == Newest::kBroken) {
        return Update::kBroken;
    }
    return changed ? Update::kRecorded : Update::kUnchanged;
}

void ForgetStaleLock(SharedLine* line, int slot) {
    auto stale = static_cast<std::uint32_t>(slot + 1);
    line->ringLock.compare_exchange_strong(stale, 0);
}

}  // namespace linkwart::vline
