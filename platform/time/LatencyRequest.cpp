/*
 * Turns a wanted wake-up latency into a write on the kernel's latency device, whose open
 * descriptor carries the request until the destructor closes it.
 */
#include "LatencyRequest.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace linkwart {
namespace {

constexpr const char* kDevice = "/dev/cpu_dma_latency";

}  // namespace

std::unique_ptr<LatencyRequest> LatencyRequest::Open() {
    const int fd = open(kDevice, O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    return std::unique_ptr<LatencyRequest>(new LatencyRequest(fd));
}

LatencyRequest::~LatencyRequest() { close(fd_); }

// The device takes the request as a binary 32-bit number of microseconds.
void LatencyRequest::Set(std::chrono::microseconds latency) {
    if (latency == set_) {
        return;
    }
    // Clamped before narrowing: a negative count becomes 0, the strictest request, and one above
    // 2147483647 becomes that maximum instead of wrapping.
    const auto value = static_cast<std::int32_t>(
        std::clamp<std::chrono::microseconds::rep>(latency.count(), 0, std::numeric_limits<std::int32_t>::max()));
    if (write(fd_, &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
        // Remembered only after a complete write, so a failed one is tried again when the same
        // value comes next.
        set_ = latency;
    }
}

std::chrono::microseconds LatencyRequest::InForce() {
    const int fd = open(kDevice, O_RDONLY | O_CLOEXEC);
    // -1 microseconds tells the caller that opening or reading failed.
    std::int32_t value = -1;
    if (fd >= 0) {
        if (read(fd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) {
            value = -1;
        }
        close(fd);
    }
    return std::chrono::microseconds{value};
}

}  // namespace linkwart
