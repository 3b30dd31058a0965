#pragma once

#include <chrono>
#include <memory>

namespace linkwart {

// A request to the kernel that no processor sleep so deeply that waking it
// takes longer than a given time (/dev/cpu_dma_latency). It lasts while the
// object lives: the kernel drops it when the file is closed, also when the
// process dies. Keeps the processors ready without any thread spinning.
class LatencyRequest {
public:
    // Null where the device cannot be opened (by default only root may; see
    // the README for the udev rule that lets the group dialout).
    static std::unique_ptr<LatencyRequest> Open();

    ~LatencyRequest();
    LatencyRequest(const LatencyRequest&) = delete;
    LatencyRequest& operator=(const LatencyRequest&) = delete;

    // Changes the request; a repeat of the value in force costs nothing.
    void Set(std::chrono::microseconds latency);

    // The latency the kernel keeps to now, from all requests of the machine;
    // nothing where the device cannot be read.
    static std::chrono::microseconds InForce();

private:
    explicit LatencyRequest(int fd) : fd_(fd) {}

    int fd_;
    std::chrono::microseconds set_{-1};
};

}  // namespace linkwart
