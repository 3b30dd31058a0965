// The virtual line's waits and slot locks on Linux: a futex that wakes
// waiters in every process, and open-file-description locks.
#include <fcntl.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <ctime>

#include "MonotonicTime.h"
#include "VirtualLineShared.h"

namespace linkwart::vline {
namespace {

flock SlotLock(int slot, short type) {
    flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kLockOffset + slot;
    lock.l_len = 1;
    return lock;
}

}  // namespace

void AnnounceChange(SharedLine* line) {
    line->changes.fetch_add(1);
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&line->changes), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

// Every change wakes the waiters: the poll interval is not needed here.
void WaitWhileUnchanged(SharedLine* line, std::uint32_t seen, std::int64_t timeoutNs, std::int64_t /*pollNs*/) {
    const timespec relative = ToTimespec(std::chrono::nanoseconds{timeoutNs});
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&line->changes), FUTEX_WAIT, seen, &relative, nullptr, 0);
}

bool SlotIsHeld(int fd, int slot) {
    flock lock = SlotLock(slot, F_WRLCK);
    if (fcntl(fd, F_OFD_GETLK, &lock) != 0) {
        return true;  // cannot tell: leave the drive alone
    }
    return lock.l_type != F_UNLCK;
}

// An open-file-description lock lives as long as this station's descriptor,
// so the kernel drops it when the station exits or crashes.
int TakeFreeSlot(int fd) {
    for (int slot = 0; slot < kSlots; ++slot) {
        flock lock = SlotLock(slot, F_WRLCK);
        if (fcntl(fd, F_OFD_SETLK, &lock) == 0) {
            return slot;
        }
    }
    return -1;
}

int BorrowSlot(int fd) { return TakeFreeSlot(fd); }

void ReturnSlot(int fd, int slot) {
    flock lock = SlotLock(slot, F_UNLCK);
    fcntl(fd, F_OFD_SETLK, &lock);
}

}  // namespace linkwart::vline
