#pragma once

#include <atomic>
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
    // Where the line's shared memory appears in the file system.
    std::string ObjectPath() const { return "/dev/shm/linkwart-" + name_; }

private:
    static inline std::atomic<int> next_{0};
    std::string name_;
};

}  // namespace linkwart::test
