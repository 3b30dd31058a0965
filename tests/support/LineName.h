#pragma once

#include "Comm.h"
#include "VirtualLine.h"

#include <atomic>
#include <cerrno>
#include <map>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace linkwart::test {

// A virtual line of this test alone, removed from /dev/shm afterwards.
class UniqueLine {
public:
    UniqueLine() : name_("lwtest-" + std::to_string(getpid()) + "-" + std::to_string(next_++)) {}
    ~UniqueLine() { shm_unlink(("/linkwart-" + name_).c_str()); }
    UniqueLine(const UniqueLine&) = delete;
    UniqueLine& operator=(const UniqueLine&) = delete;

    const std::string& Name() const { return name_; }
    std::string Device() const { return "sim:" + name_; }
    // For a TNetzHW on this line, whatever port number it opens.
    PortOpener Opener() const {
        return [name = name_](const std::string&) { return OpenVirtualLine(name); };
    }

private:
    static inline std::atomic<int> next_{0};
    std::string name_;
};

// Ports for a TNetzHW of a test, as a table of port name to device: a
// virtual line "sim:NAME" opens; a port not in the table, or any other
// device, fails with ENOENT. No variable of the process is touched.
inline PortOpener Ports(std::map<std::string, std::string> devices) {
    return [devices = std::move(devices)](const std::string& port) -> OpenResult {
        const auto found = devices.find(port);
        if (found == devices.end() || found->second.rfind("sim:", 0) != 0) {
            return {nullptr, ENOENT};
        }
        return OpenVirtualLine(found->second.substr(4));
    };
}

}  // namespace linkwart::test
