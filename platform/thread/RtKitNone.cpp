#include "RtKit.h"

namespace linkwart {

// Linked into programs built with -static (the emulated machine's check),
// which cannot take the bus library along; they stay at the priority the
// direct request gives them.
bool MakeThreadRealtimeThroughRtkit(pid_t /*thread*/, int /*priority*/) { return false; }

}  // namespace linkwart
