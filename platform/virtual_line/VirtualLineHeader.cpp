// What every system's way of attaching to a line shares: the names it
// accepts and the check of the header.
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "VirtualLineFile.h"

namespace linkwart::vline {
namespace {
constexpr std::size_t kMaxNameLength = 100;
// A station stamps the two words of the header one after the other; one held
// up between them (preempted on a busy machine) is waited for this long.
constexpr auto kStampingTakesAtMost = std::chrono::seconds(2);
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
    const auto end = std::chrono::steady_clock::now() + kStampingTakesAtMost;
    while (line.version.load() == 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));  // the stamping station is between its two stores
    }
    return line.version.load() == kVersion ? 0 : EPROTO;
}

int CheckContents(const std::vector<std::uint32_t>& words, std::uint32_t magicAfter) {
    if (words.size() * sizeof(std::uint32_t) != static_cast<std::size_t>(kSize)) {
        return EPROTO;
    }
    if (words[0] == kMagic) {
        return words[1] == kVersion || words[1] == 0 ? 0 : EPROTO;
    }
    if (words[0] != 0) {
        return EPROTO;
    }
    for (const std::uint32_t word : words) {
        if (word != 0) {
            // Stamped and in use since its first word was read: its header
            // is checked once it is mapped.
            return magicAfter == kMagic ? 0 : EPROTO;
        }
    }
    return 0;
}

}  // namespace linkwart::vline
