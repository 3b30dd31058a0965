#include "Win32.h"

#include <timeapi.h>

#include "Timing.h"

namespace linkwart {

unsigned timeBeginPeriod(unsigned periodMs) { return ::timeBeginPeriod(periodMs); }

unsigned timeEndPeriod(unsigned periodMs) { return ::timeEndPeriod(periodMs); }

// Windows lifts a thread's priority for a while after it wakes; a worker
// that keeps time wants the priority it was given, no more, no less.
bool SetThreadPriorityBoost(ThreadHandle thread, bool disablePriorityBoost) {
    const HANDLE handle = reinterpret_cast<HANDLE>(pthread_gethandle(thread));
    return handle != nullptr && ::SetThreadPriorityBoost(handle, disablePriorityBoost ? TRUE : FALSE) != 0;
}

}  // namespace linkwart
