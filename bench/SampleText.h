#pragma once

#include <string>

namespace linkwart::bench {

// The window's sample text as it goes on the line (122 characters).
inline const std::string kSampleText =
    "We arrived here at nine o'clock this morning. All well. Thank \r\n"
    "God, the cable is laid, and is in perfect working order.\r\n";

// The sample text repeated up to `count` characters: real text, and every
// whole repetition is one goodput block.
inline std::string BenchText(int count) {
    std::string text;
    while (static_cast<int>(text.size()) < count) {
        text += kSampleText;
    }
    text.resize(static_cast<std::size_t>(count));
    return text;
}

}  // namespace linkwart::bench
