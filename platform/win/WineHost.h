#pragma once

#include <cstdint>
#include <string>

// A Windows station under Wine on Linux shares its virtual lines with Linux
// stations: it has to stamp changes on their clock and wake their waiters.
// Wine runs the program's code natively in a Linux process, so the few
// system calls this takes are made directly. On Windows, and under Wine on
// anything but x86-64 Linux, these do nothing.
namespace linkwart::wine {

// Wine on Linux, x86-64 (asked once), unless the environment variable
// LINKWART_WINE_AS_WINDOWS is 1: then the program does as on Windows.
bool OnLinux();

// CLOCK_MONOTONIC in ns; -1 where not OnLinux.
std::int64_t LinuxMonotonicNs();

// Wine does not carry Windows' thread priorities over to Linux: the calling
// thread takes the lowest SCHED_FIFO priority itself, as the Linux stations'
// workers do, where Linux permits. False where it did not, or not OnLinux.
bool TakeLinuxRealTimePriority();

// Sleeps until `deadlineNs` on CLOCK_MONOTONIC in the kernel: Wine's own
// timers and sleeps pass through the wineserver, which wakes its clients
// milliseconds late on a busy machine. False (at once) where not OnLinux.
bool LinuxSleepUntil(std::int64_t deadlineNs);

// FUTEX_WAKE on a word of shared memory, for waiters in Linux processes.
void WakeLinuxWaiters(void* word);

// FUTEX_WAIT on such a word while it holds `seen`, for `timeoutNs` at most;
// Linux stations' changes wake it. False (at once) where not OnLinux.
bool WaitLinuxFutex(void* word, std::uint32_t seen, std::int64_t timeoutNs);

// The file `windowsPath` names, opened for reading and writing with the
// Linux call; -1 where not OnLinux or it cannot be opened. Its
// open-file-description locks are the ones Linux stations look at: Wine's
// own byte locks (LockFileEx) vanish for Linux's F_OFD_GETLK now and then
// (a quarter of the looks, measured), as the wineserver sets them anew.
int OpenLinuxFile(const std::wstring& windowsPath);

// F_OFD_SETLK (take) or F_OFD_GETLK (look), a write lock on byte `offset`
// of a file from OpenLinuxFile. Take: true when taken. Look: true when
// another holds it (or it cannot tell).
bool TakeLinuxLock(int fd, long long offset);
bool LinuxLockIsHeld(int fd, long long offset);
void CloseLinuxFile(int fd);

}  // namespace linkwart::wine
