#include <gtest/gtest.h>

#include "Workers.h"

namespace linkwart {
namespace {

using namespace test;

// What a sender puts on the line, played into a receiver, bit by bit.
std::vector<std::string> Transfer(const std::string& text, std::int32_t rate) {
    const Waveform wave = Shifted(RunSender({text, rate, 3, 3, {}}).Wave(), Ms(100));
    return RunReceiver({wave, rate, 3, {}, {}, {}}).texts;
}

TEST(Link, TheTwoLineTextArrivesUnchangedAtEveryRate) {
    ASSERT_EQ(kZweiZeilen.size(), 122U);
    for (const std::int32_t rate : {1000, 500, 333, 250, 200, 167, 125, 100, 63, 50, 20, 10}) {
        const std::vector<std::string> texts = Transfer(kZweiZeilen, rate);
        EXPECT_EQ(texts.size(), kZweiZeilen.size()) << "rate " << rate;  // one notification per frame
        EXPECT_EQ(Joined(texts), kZweiZeilen) << "rate " << rate;
    }
}

TEST(Link, EveryByteValueArrivesUnchanged) {
    std::string allBytes = "\r\n";
    for (int value = 0; value < 256; ++value) {
        allBytes += static_cast<char>(value);
    }
    EXPECT_EQ(Joined(Transfer(allBytes, 1000)), allBytes);
}

}  // namespace
}  // namespace linkwart
