// What every system's way of attaching to a line shares: the names it
// accepts and the check of the header.
#include <cerrno>
#include <chrono>
#include <thread>

#include "VirtualLineFile.h"

namespace linkwart::vline {
namespace {
constexpr std::size_t kMaxNameLength = 100;
}

bool IsValidLineName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameLength || name[0] == '.') {
        return false;
    }
    for (const char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// The first station to attach stamps the header; everyone checks it.
int CheckHeader(SharedLine& line) {
    std::uint32_t expected = 0;
    if (line.magic.compare_exchange_strong(expected, kMagic)) {
        line.version.store(kVersion);
        return 0;
    }
    if (expected != kMagic) {
        return EPROTO;
    }
    for (int i = 0; i < 1000 && line.version.load() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));  // the stamping station is between its two stores
    }
    return line.version.load() == kVersion ? 0 : EPROTO;
}

}  // namespace linkwart::vline
