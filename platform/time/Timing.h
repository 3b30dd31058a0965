#pragma once

#include "TThread.h"

namespace linkwart {

// Stand-ins for the system services that keep the workers' sleeps close to
// whole milliseconds.
//
// timeBeginPeriod: sets the calling thread's timer slack to 1 ns; threads
// created afterwards inherit it (the workers also set it themselves, see
// SystemClock). timeEndPeriod restores the slack in force before. Both
// return 0 on success, as the calls they stand for do.
unsigned timeBeginPeriod(unsigned periodMs);
unsigned timeEndPeriod(unsigned periodMs);

// Linux's scheduler has no dynamic priority boost to switch off; a worker's
// fixed priority comes from SystemClock instead. The call therefore only
// checks that `thread` names a live thread and reports whether it does.
bool SetThreadPriorityBoost(ThreadHandle thread, bool disablePriorityBoost);

}  // namespace linkwart
