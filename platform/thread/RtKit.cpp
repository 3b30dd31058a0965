#include "RtKit.h"

#include <sys/resource.h>
#include <systemd/sd-bus.h>

#include <cstdint>

namespace linkwart {
namespace {

constexpr const char* kService = "org.freedesktop.RealtimeKit1";
constexpr const char* kPath = "/org/freedesktop/RealtimeKit1";
constexpr const char* kInterface = "org.freedesktop.RealtimeKit1";

// A worker waits for the answer before it starts; rtkit answers in
// milliseconds, or is being started by the bus.
constexpr std::uint64_t kTimeoutUs = 2'000'000;

// Owns one connection to the system bus for one request: sd-bus objects
// belong to the thread that uses them, and workers start on threads of
// their own.
class SystemBus {
public:
    SystemBus() {
        if (sd_bus_open_system(&bus_) < 0) {
            bus_ = nullptr;
        }
    }
    ~SystemBus() { sd_bus_flush_close_unref(bus_); }
    SystemBus(const SystemBus&) = delete;
    SystemBus& operator=(const SystemBus&) = delete;

    sd_bus* Get() const { return bus_; }

private:
    sd_bus* bus_ = nullptr;
};

// rtkit's upper bound for RLIMIT_RTTIME; negative where it cannot be asked.
std::int64_t RtTimeMax(sd_bus* bus) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    std::int64_t value = -1;
    if (sd_bus_get_property_trivial(bus, kService, kPath, kInterface, "RTTimeUSecMax", &error, 'x', &value) < 0) {
        value = -1;
    }
    sd_bus_error_free(&error);
    return value;
}

bool LimitRtTime(std::int64_t maxUs) {
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) != 0) {
        return false;
    }
    const auto most = static_cast<rlim_t>(maxUs);
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > most) {
        limit.rlim_max = most;
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
    }
    return setrlimit(RLIMIT_RTTIME, &limit) == 0;
}

bool CallMakeThreadRealtime(sd_bus* bus, pid_t thread, int priority) {
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int result = sd_bus_message_new_method_call(bus, &call, kService, kPath, kInterface, "MakeThreadRealtime");
    if (result >= 0) {
        result = sd_bus_message_append(call, "tu", static_cast<std::uint64_t>(thread),
                                       static_cast<std::uint32_t>(priority));
    }
    if (result >= 0) {
        result = sd_bus_call(bus, call, kTimeoutUs, &error, &reply);
    }
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    sd_bus_error_free(&error);
    return result >= 0;
}

}  // namespace

bool MakeThreadRealtimeThroughRtkit(pid_t thread, int priority) {
    const SystemBus bus;
    if (bus.Get() == nullptr) {
        return false;
    }
    const std::int64_t rtTimeMax = RtTimeMax(bus.Get());
    return rtTimeMax > 0 && LimitRtTime(rtTimeMax) && CallMakeThreadRealtime(bus.Get(), thread, priority);
}

}  // namespace linkwart
