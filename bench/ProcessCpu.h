#pragma once

namespace linkwart::bench {

// Processor time of every thread of this process so far (user and system),
// in seconds: a measurement runs only what it measures, so the whole
// process's account counts whatever threads that uses.
double ProcessCpuSeconds();

}  // namespace linkwart::bench
