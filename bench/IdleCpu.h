#pragma once

#include "Design.h"

#include <chrono>

namespace linkwart::bench {

// A receiver's processor time while its line stays idle for `duration`,
// in % of one core.
double IdleCpuPercent(Design design, std::chrono::milliseconds duration);

}  // namespace linkwart::bench
