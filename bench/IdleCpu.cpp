/*
 * Runs one receiver on a line of its own that nobody drives and takes the whole process's
 * processor time around a sleep.
 */
#include "IdleCpu.h"

#include "LineName.h"
#include "ProcessCpu.h"
#include "Receivers.h"

#include <thread>

namespace linkwart::bench {

double IdleCpuPercent(Design design, std::chrono::milliseconds duration) {
    const test::UniqueLine line;
    TimedNet net(line.Name());
    const std::unique_ptr<Receiver> receiver = StartReceiver(design, net, 1000);
    std::this_thread::sleep_for(std::chrono::milliseconds{100});  // past the start-up
    const double before = ProcessCpuSeconds();
    std::this_thread::sleep_for(duration);
    const double used = ProcessCpuSeconds() - before;
    receiver->Stop();
    // With 0.02 s used over 2 s this gives 1; several busy threads can push it past 100.
    return 100.0 * used / std::chrono::duration<double>(duration).count();
}

}  // namespace linkwart::bench
