#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace linkwart::bench {

// Keeps every core busy at ordinary priority while it exists, as a
// compiler or a browser would.
class CpuLoad {
public:
    CpuLoad();
    ~CpuLoad();
    CpuLoad(const CpuLoad&) = delete;
    CpuLoad& operator=(const CpuLoad&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> spinners_;
};

}  // namespace linkwart::bench
