#pragma once

#include <cstdint>

// A Windows station under Wine on Linux shares its virtual lines with Linux
// stations: it has to stamp changes on their clock and wake their waiters.
// Wine runs the program's code natively in a Linux process, so the few
// system calls this takes are made directly. On Windows, and under Wine on
// anything but x86-64 Linux, these do nothing.
namespace linkwart::wine {

// Wine on Linux, x86-64 (asked once).
bool OnLinux();

// CLOCK_MONOTONIC in ns; -1 where not OnLinux.
std::int64_t LinuxMonotonicNs();

// FUTEX_WAKE on a word of shared memory, for waiters in Linux processes.
void WakeLinuxWaiters(void* word);

}  // namespace linkwart::wine
