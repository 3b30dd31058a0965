#include "IdleCpu.h"

#include "LineName.h"
#include "Receivers.h"

#include <sys/resource.h>

#include <thread>

namespace linkwart::bench {
namespace {

// The whole process's time: the receiver is the only thread that runs, and
// this way the cost counts whatever threads a design uses.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& tv) { return static_cast<double>(tv.tv_sec) + tv.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

double IdleCpuPercent(Design design, std::chrono::milliseconds duration) {
    const test::UniqueLine line;
    TimedNet net(line.Name());
    const std::unique_ptr<Receiver> receiver = StartReceiver(design, net, 1000);
    std::this_thread::sleep_for(std::chrono::milliseconds{100});  // past the start-up
    const double before = ProcessCpuSeconds();
    std::this_thread::sleep_for(duration);
    const double used = ProcessCpuSeconds() - before;
    receiver->Stop();
    return 100.0 * used / std::chrono::duration<double>(duration).count();
}

}  // namespace linkwart::bench
