#include "Workers.h"

#include <gtest/gtest.h>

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

bool ShownDamaged(const std::string& frame) { return frame.size() == 2 && frame[1] == '~'; }

// The frames shown for `sent`, one per frame: all intact and in order,
// except that from frame `first` on at most `spoilt` frames may be lost or
// shown damaged. None is ever shown intact with a wrong character.
testing::AssertionResult InStep(const std::vector<std::string>& shown, const std::string& sent, std::size_t first,
                                std::size_t spoilt) {
    if (shown.size() > sent.size() || shown.size() + spoilt < sent.size()) {
        return testing::AssertionFailure() << shown.size() << " frames shown for " << sent.size() << " sent: '"
                                           << Joined(shown).substr(0, 12) << "'";
    }
    const std::size_t tail = sent.size() - first - spoilt;
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const bool before = k < first;
        const bool after = k >= shown.size() - tail;
        const std::size_t at = after ? k + sent.size() - shown.size() : k;
        const bool damaged = ShownDamaged(shown[k]);
        const bool right = shown[k] == std::string(1, sent[at]);
        const bool nearby = sent.compare(first, spoilt, shown[k]) == 0 || sent.find(shown[k], first) < first + spoilt;
        if (!right && (before || after || !(damaged || nearby))) {
            return testing::AssertionFailure()
                   << "frame " << k << " shown as '" << shown[k] << "' in '"
                   << Joined({shown.begin(), shown.begin() + std::min<std::size_t>(k + 4, shown.size())}) << "'";
        }
    }
    return testing::AssertionSuccess();
}

// Every frame shown intact is the next sent character, or a later one:
// frames may be lost or shown damaged, never shown intact but wrong.
testing::AssertionResult NoneIntactButWrong(const std::vector<std::string>& shown, const std::string& sent) {
    std::size_t next = 0;
    for (std::size_t k = 0; k < shown.size(); ++k) {
        if (ShownDamaged(shown[k])) {
            continue;
        }
        const std::size_t at = shown[k].size() == 1 ? sent.find(shown[k][0], next) : std::string::npos;
        if (at == std::string::npos) {
            return testing::AssertionFailure() << "frame " << k << " shown intact as '" << shown[k] << "' in '"
                                               << Joined(shown) << "'";
        }
        next = at + 1;
    }
    return testing::AssertionSuccess();
}

Waveform Continuous(const std::string& text, std::int32_t rate) {
    return Shifted(RunSender({text, rate, 3, 3, {}}).Wave(), Ms(1000));
}

// A receiver that notices the first start bit late, by 0 to 3 bit times in
// quarter steps, in a text that goes on without a pause: no more than two
// frames are spoilt. Without the line's change times the receiver cannot
// know it is late, and reads right only while its samples stay in their
// bits; with them it takes the start from the edge.
TEST(Link, ALateStartCostsAtMostTwoFramesOfAContinuousText) {
    const std::string text = kZweiZeilen + kZweiZeilen;
    for (const std::int32_t rate : {1000, 333, 100}) {
        const Waveform wave = Continuous(text, rate);
        const std::chrono::microseconds t{*Bitzeit(rate) * 1000};
        for (const bool changeTimes : {false, true}) {
            for (int quarters = 0; quarters <= 12; ++quarters) {
                ReceiverSetup setup{wave, rate, 3, {}, {}, Pause{Ms(1000), t * quarters / 4}};
                setup.changeTimes = changeTimes;
                const bool onTime = quarters <= (changeTimes ? 3 : 1);
                EXPECT_TRUE(InStep(RunReceiver(setup).texts, text, 0, onTime ? 0 : 2))
                    << "rate " << rate << (changeTimes ? " with" : " without") << " change times, " << quarters
                    << " quarters late";
            }
        }
    }
}

// Held up once inside the second frame, at any of its samples, for half a
// bit time up to five: that frame and at most the next are spoilt.
TEST(Link, AReceiverHeldUpOnceIsBackInStepWithinTwoFrames) {
    const std::string text = kZweiZeilen.substr(0, 8);
    for (const std::int32_t rate : {1000, 100}) {
        const Waveform wave = Continuous(text, rate);
        const std::chrono::microseconds t{*Bitzeit(rate) * 1000};
        for (const bool changeTimes : {false, true}) {
            for (const int halves : {1, 2, 4, 10}) {
                for (int sample = 1; sample <= kRahmenBits; ++sample) {
                    ReceiverSetup setup{wave, rate, 3, {}, {}, {}};
                    setup.changeTimes = changeTimes;
                    setup.lateWakeUp = Pause{Ms(1000) + t * kZeichenBits + t * (2 * sample + 1) / 2, t * halves / 2};
                    EXPECT_TRUE(InStep(RunReceiver(setup).texts, text, 1, 2))
                        << "rate " << rate << (changeTimes ? " with" : " without") << " change times, held " << halves
                        << " half bits at sample " << sample;
                }
            }
        }
    }
}

// A sender held up inside a frame puts one edge late on the line, and the
// edges it missed meanwhile at once after it. The check value catches every
// burst of up to four wrong bits, but lets one longer burst in sixteen
// pass. Where the line records its changes the receiver sees a change off
// the bit raster, or two between looks, and shows the frame damaged.
TEST(Link, AFrameFromAHeldUpSenderIsNeverShownIntactButWrong) {
    const std::string text = kZweiZeilen.substr(0, 4);
    for (const std::int32_t rate : {1000, 100}) {
        const std::chrono::microseconds t{*Bitzeit(rate) * 1000};
        for (const int tenths : {7, 26, 55, 93, 157}) {
            for (int edge = 1; edge <= kRahmenBits + 1; ++edge) {
                SenderSetup sending{text, rate, 3, 3, {}};
                sending.lateWakeUp = Pause{t * (kZeichenBits + edge), t * tenths / 10};
                ReceiverSetup receiving{Shifted(RunSender(sending).Wave(), Ms(100)), rate, 3, {}, {}, {}};
                receiving.changeTimes = true;
                EXPECT_TRUE(NoneIntactButWrong(RunReceiver(receiving).texts, text))
                    << "rate " << rate << ", sender held " << tenths << " tenths of a bit before edge " << edge;
            }
        }
    }
}

// A sender held up past its frame's last bit has no bit left to spoil; the
// frame as read would pass its check with a wrong character (160 for 161).
// It marks the gap instead: the receiver shows that frame damaged (its byte
// as read, and "~") and every other one intact, in order.
TEST(Link, AFrameHeldPastItsLastBitIsShownDamagedByItsGap) {
    const std::string text = std::string("x") + static_cast<char>(161) + "yz";
    struct Hold {
        int edge, tenths;
    };
    for (const Hold h : {Hold{13, 81}, Hold{14, 67}, Hold{15, 81}, Hold{16, 53}}) {
        for (const std::int32_t rate : {1000, 100}) {
            const std::chrono::microseconds t{*Bitzeit(rate) * 1000};
            SenderSetup sending{text, rate, 3, 3, {}};
            sending.lateWakeUp = Pause{t * (kZeichenBits + h.edge), t * h.tenths / 10};
            // After a rest long enough to make the first start certain.
            ReceiverSetup receiving{Shifted(RunSender(sending).Wave(), t * kZeichenBits), rate, 3, {}, {}, {}};
            receiving.changeTimes = true;
            const std::vector<std::string> shown = RunReceiver(receiving).texts;
            EXPECT_EQ(shown, (std::vector<std::string>{"x", std::string(1, static_cast<char>(160)) + "~", "y", "z"}))
                << "rate " << rate << ", held " << h.tenths << " tenths of a bit before edge " << h.edge << ": "
                << Joined(shown);
        }
    }
}

// A receiver that joins a text already going on, at any moment of a frame,
// is in step within two frames after the one it joined in. In a text of one
// character repeated every frame holds the same 1 after a long rest: a hunt
// that takes it fails the same way twice before it passes over it.
TEST(Link, AReceiverThatJoinsMidTextIsSoonInStep) {
    struct Case {
        std::string text;
        std::size_t spoilt;  // the frame joined in, and those after it
    };
    for (const Case& c : {Case{kZweiZeilen.substr(0, 12), 3}, Case{std::string(12, '@'), 4},
                          Case{std::string(12, 'A'), 4}}) {
        for (const std::int32_t rate : {1000, 100}) {
            const std::chrono::microseconds t{*Bitzeit(rate) * 1000};
            const Waveform wave = Continuous(c.text, rate);
            for (int bit = 1; bit < kZeichenBits; ++bit) {
                ReceiverSetup setup{Shifted(wave, -(Ms(1000) + t * bit)), rate, 3, {}, {}, {}};
                setup.changeTimes = true;
                EXPECT_TRUE(InStep(RunReceiver(setup).texts, c.text, 0, c.spoilt))
                    << "'" << c.text.substr(0, 3) << "...' at rate " << rate << ", joined at bit " << bit;
            }
        }
    }
}

}  // namespace
}  // namespace linkwart
