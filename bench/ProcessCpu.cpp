/*
 * Adds user and system time from getrusage as fractional seconds: 2 s and 500000 µs become 2.5.
 */
#include "ProcessCpu.h"

#include <sys/resource.h>

namespace linkwart::bench {

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& tv) { return static_cast<double>(tv.tv_sec) + tv.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace linkwart::bench
