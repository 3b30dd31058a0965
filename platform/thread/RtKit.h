#pragma once

#include <sys/types.h>

namespace linkwart {

// Asks rtkit (org.freedesktop.RealtimeKit1 on the system bus) to give thread
// `thread` of this process real-time priority `priority`. rtkit serves only
// processes whose RLIMIT_RTTIME hard limit is no higher than it allows, so
// the limits are lowered to its figure first: a real-time thread of this
// process that runs longer than that without blocking gets SIGXCPU, which
// the workers never do (they sleep at every bit). False where there is no
// system bus, no rtkit, or it refuses.
bool MakeThreadRealtimeThroughRtkit(pid_t thread, int priority);

}  // namespace linkwart
