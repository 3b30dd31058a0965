// The virtual line's waits and slot locks on Windows. No wake-up crosses
// processes here (Windows has no futex on shared memory, and Wine's events
// do not reach Linux processes), so a waiter looks at the change counter
// every poll interval, a fraction of its bit time. Slot locks are byte locks
// (LockFileEx) on the line's file, which Windows drops when the station's
// process ends; under Wine on Linux they are Linux's own, as Linux stations
// take them (see wine::OpenLinuxFile for why).
#include <io.h>
#include "Win32.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "MonotonicTime.h"
#include "VirtualLineShared.h"
#include "VirtualLineWin32.h"
#include "WineHost.h"

namespace linkwart::vline {
namespace {

HANDLE FileOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool LockSlot(HANDLE file, int slot) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(kLockOffset + slot);
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

void UnlockSlot(HANDLE file, int slot) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(kLockOffset + slot);
    UnlockFileEx(file, 0, 1, 0, &at);
}

constexpr std::int64_t kNanosPerMs = 1'000'000;

struct LinuxFiles {
    std::mutex mutex;
    std::map<int, int> byFd;
};

LinuxFiles& Linux() {
    static LinuxFiles files;
    return files;
}

// The Linux descriptor for the line's `fd`; -1 on Windows itself.
int LinuxFileOf(int fd) {
    LinuxFiles& files = Linux();
    std::lock_guard<std::mutex> lock(files.mutex);
    const auto found = files.byFd.find(fd);
    return found == files.byFd.end() ? -1 : found->second;
}

}  // namespace

void UseLinuxLocks(int fd, int linuxFd) {
    LinuxFiles& files = Linux();
    std::lock_guard<std::mutex> lock(files.mutex);
    files.byFd[fd] = linuxFd;
}

void ForgetLinuxLocks(int fd) {
    LinuxFiles& files = Linux();
    std::lock_guard<std::mutex> lock(files.mutex);
    const auto found = files.byFd.find(fd);
    if (found != files.byFd.end()) {
        wine::CloseLinuxFile(found->second);
        files.byFd.erase(found);
    }
}

// Linux stations on a line shared under Wine wait on the futex: they are
// woken as well, and wake this station's waiters in turn.
void AnnounceChange(SharedLine* line) {
    line->changes.fetch_add(1);
    wine::WakeLinuxWaiters(&line->changes);
}

// Sleep() counts in milliseconds: a poll interval below one sleeps one,
// which timeBeginPeriod(1) keeps close to it.
void WaitWhileUnchanged(SharedLine* line, std::uint32_t seen, std::int64_t timeoutNs, std::int64_t pollNs) {
    if (wine::WaitLinuxFutex(&line->changes, seen, timeoutNs)) {
        return;  // under Wine on Linux, every station's change wakes it
    }
    const std::int64_t end = MonotonicNow().count() + timeoutNs;
    const auto pollMs = static_cast<DWORD>(std::max<std::int64_t>(1, pollNs / kNanosPerMs));
    for (std::int64_t now = MonotonicNow().count(); now < end && line->changes.load() == seen;
         now = MonotonicNow().count()) {
        Sleep(std::min<DWORD>(pollMs, static_cast<DWORD>((end - now + kNanosPerMs - 1) / kNanosPerMs)));
    }
}

// There is no asking who holds a byte lock: trying to take it tells. A
// station taking a free slot at that moment takes the next one instead.
bool SlotIsHeld(int fd, int slot) {
    if (const int linuxFd = LinuxFileOf(fd); linuxFd >= 0) {
        return wine::LinuxLockIsHeld(linuxFd, kLockOffset + slot);
    }
    const HANDLE file = FileOf(fd);
    if (!LockSlot(file, slot)) {
        return true;
    }
    UnlockSlot(file, slot);
    return false;
}

int TakeFreeSlot(int fd) {
    const int linuxFd = LinuxFileOf(fd);
    const HANDLE file = FileOf(fd);
    for (int slot = 0; slot < kSlots; ++slot) {
        if (linuxFd >= 0 ? wine::TakeLinuxLock(linuxFd, kLockOffset + slot) : LockSlot(file, slot)) {
            return slot;
        }
    }
    return -1;
}

// Under Wine a slot taken on Linux's lock could not be given back here; on
// Windows a watcher is rare. Either way the stations clear the dead.
int BorrowSlot(int /*fd*/) { return -1; }

void ReturnSlot(int /*fd*/, int /*slot*/) {}

}  // namespace linkwart::vline
