/*
 * Spins one thread per reported core, or one if the count is unknown (0); the destructor sets the
 * shared flag before joining, or join would never return.
 */
#include "Load.h"

namespace linkwart::bench {

CpuLoad::CpuLoad() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores; ++i) {
        spinners_.emplace_back([this] {
            volatile unsigned long work = 0;
            while (!stop_.load(std::memory_order_relaxed)) {
                work = work + 1;
            }
        });
    }
}

CpuLoad::~CpuLoad() {
    stop_.store(true);
    for (std::thread& spinner : spinners_) {
        spinner.join();
    }
}

}  // namespace linkwart::bench
