#pragma once

// The shared memory of a virtual line as every attached process sees it, and
// the operations on it that stations and watchers share. Layout and rules:
// docs/virtual-line.md.

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Comm.h"
#include "uPegelwechsel.h"

namespace linkwart::vline {

constexpr std::uint32_t kMagic = 0x4C56574C;  // the bytes "LWVL" on a little-endian machine
constexpr std::uint32_t kVersion = 2;
constexpr int kSlots = 64;
constexpr off_t kLockOffset = 64;  // byte kLockOffset + i is the lock of slot i
constexpr off_t kRingOffset = 128;
constexpr std::uint64_t kRingEntries = 4096;  // a power of two
constexpr off_t kSize = kRingOffset + static_cast<off_t>(kRingEntries * 16);

// One recorded change. `sequence` is n + 1 once entry n is complete, 0 while
// it is being written; `stamp` is the CLOCK_MONOTONIC time in ns times two,
// plus the level that began then.
struct RingEntry {
    std::atomic<std::uint64_t> sequence;
    std::atomic<std::uint64_t> stamp;
};

struct SharedLine {
    std::atomic<std::uint32_t> magic;
    std::atomic<std::uint32_t> version;
    std::atomic<std::uint32_t> changes;   // futex word: bumped after every drive change
    std::atomic<std::uint32_t> ringLock;  // 0 free, else the holder's slot + 1
    std::atomic<std::uint64_t> driving;   // bit i: slot i drives 1
    std::atomic<std::uint64_t> recorded;  // entries ever completed in the ring
};

static_assert(std::atomic<std::uint32_t>::is_always_lock_free && std::atomic<std::uint64_t>::is_always_lock_free,
              "other processes read these words as plain integers");
static_assert(sizeof(SharedLine) <= kLockOffset, "header overlaps the lock bytes");
static_assert(sizeof(RingEntry) == 16, "entries are two words");

inline RingEntry* Ring(SharedLine* line) {
    return reinterpret_cast<RingEntry*>(reinterpret_cast<char*>(line) + kRingOffset);
}

// What reading one entry found. A stamp later than the clock now cannot have
// been written by a station: the line holds a value nobody should have put
// there, and its readers treat it as broken.
enum class EntryState { kComplete, kOverwritten, kFromTheFuture };

// Reads entry `n`.
EntryState ReadEntryState(SharedLine* line, std::uint64_t n, TPegelwechsel& out);

// Reads entry `n`; false when the ring has overwritten it, it is not
// complete yet, or it cannot be true.
inline bool ReadEntry(SharedLine* line, std::uint64_t n, TPegelwechsel& out) {
    return ReadEntryState(line, n, out) == EntryState::kComplete;
}

// The newest entry. kBroken when it cannot be read after a bounded number of
// tries (a count ahead of the ring, a sequence that never completes) or its
// stamp lies in the future: a writer broke the line.
enum class Newest { kEmpty, kFound, kBroken };
Newest FindNewest(SharedLine* line, TPegelwechsel& out);

// Appends the entries from `next` on to the newest and moves `next` past
// them. Returns how many were lost: overwritten before this reader got to
// them. Sets `broken` when the ring holds what no station wrote (a count that
// goes back or leaps, a stamp from the future); the entries before stay.
std::uint64_t ReadFrom(SharedLine* line, std::uint64_t& next, std::vector<TPegelwechsel>& out, bool& broken);

// The newest complete entry; false while the ring is empty or broken.
inline bool ReadNewest(SharedLine* line, TPegelwechsel& out) { return FindNewest(line, out) == Newest::kFound; }

// What UpdateDrive did.
enum class Update { kUnchanged, kRecorded, kBroken };

// Under the ring lock: applies `update` to `driving`, clearing `clear` bits
// and setting `set` bits, and records a change when the wired OR now differs
// from the newest entry. `fd` and `slot` identify the caller for the lock;
// the caller makes sure no other thread of its own holds the lock with the
// same slot. A ring found broken is left alone and kBroken returned, so that
// every station attached to it learns so; with `repair` (a station attaching
// afresh) it is repaired with an entry for the level now instead. A lock that
// cannot be had in time returns kBroken as well.
Update UpdateDrive(SharedLine* line, int fd, int slot, std::uint64_t clear, std::uint64_t set, bool repair = false);

// How long a station waits for a live holder of the ring lock before it
// takes the lock over. Tests shorten it to stop holders often.
constexpr std::int64_t kLiveHolderPatienceNs = 1'000'000'000;
void SetLiveHolderPatience(std::int64_t ns);

// The writes of a ring lock's holder, in their order. Tests stop a holder
// just before one of them (after its look at the lock) with a hook that is
// called there; unset, nothing is called.
enum class HolderWrite { kDriving, kClaim, kStamp, kPublish, kCount, kRelease };
using InsideLockHook = void (*)(HolderWrite write);
void SetInsideLockHook(InsideLockHook hook);

// Releases the ring lock if the last holder of `slot` died holding it.
void ForgetStaleLock(SharedLine* line, int slot);

// Bumps the futex word and wakes every waiter in every process.
void AnnounceChange(SharedLine* line);

// Sleeps until `changes` differs from `seen`, a wake-up, or `timeout`. Where
// other processes cannot wake the waiter (Windows), it looks again every
// `pollNs`, which the caller ties to its bit time.
constexpr std::int64_t kWatcherPollNs = 1'000'000;
void WaitWhileUnchanged(SharedLine* line, std::uint32_t seen, std::int64_t timeoutNs,
                        std::int64_t pollNs = kWatcherPollNs);

// Whether the station in `slot` is still attached (its slot lock is held).
bool SlotIsHeld(int fd, int slot);

// The bits of `driving` other than `own` whose stations are gone (their slot
// locks are free), all of them: cleared one at a time, the line would record
// a pulse that nobody drove.
std::uint64_t DeadDrivers(SharedLine* line, int fd, std::uint64_t own);

// A slot for a watcher's turn in the ring lock, taken on `fd` and given back
// at once after; -1 where every slot is taken (the stations clear the dead
// themselves then) or the system cannot give one back (Windows).
int BorrowSlot(int fd);
void ReturnSlot(int fd, int slot);

// Takes the lock of the first free slot for `fd`, which holds it as long as
// it stays open (also when its process dies, it is released); -1 when all
// are taken.
int TakeFreeSlot(int fd);

std::int64_t MonotonicNs();

}  // namespace linkwart::vline
