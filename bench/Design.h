#pragma once

#include "Clock.h"

#include <string>

namespace linkwart::bench {

// Every figure is taken for ours and the literal design, side by side in the
// same run. OursOrdinary is our code where the system grants no real-time
// priority, as for a user who has not allowed it.
enum class Design { Ours, Literal, OursOrdinary };

const char* Name(Design design);
Design DesignNamed(const std::string& name);

// The clock our workers run on in this design.
Clock& WorkerClock(Design design);

}  // namespace linkwart::bench
