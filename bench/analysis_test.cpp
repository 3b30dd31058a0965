// The transfer table's split of the loss: frames spoilt on the line itself
// against frames the receiver lost although the line carried them intact.
#include "Analysis.h"

#include "uRahmen.h"
#include "uUtil.h"

#include <gtest/gtest.h>

namespace linkwart::bench {
namespace {

using namespace std::chrono_literals;

constexpr Clock::Time kBit = 1ms;
constexpr Clock::Time kCallCost = 3us;  // the line changes a little after the sender's stamp

Clock::Time StartOf(std::size_t frame) { return 1ms + static_cast<int>(frame) * kZeichenBits * kBit; }

// A sender on time to the microsecond, and its line as the ring records it.
TransferRun IdealRun(const std::string& text) {
    TransferRun run;
    run.rate = 1000;
    run.text = text;
    run.ok = true;
    test::Waveform line;
    for (std::size_t f = 0; f < text.size(); ++f) {
        const auto c = static_cast<std::uint8_t>(text[f]);
        const TRahmenBits bits =
            BildeRahmen(kReceiverAdr, kSenderAdr, c, BerechneCRC(Pruefwort(kReceiverAdr, kSenderAdr, c)));
        for (int k = 0; k <= kRahmenBits + 1; ++k) {
            const bool level = k == 0 || (k <= kRahmenBits && bits[static_cast<std::size_t>(k)]);
            const Clock::Time at = StartOf(f) + k * kBit;
            run.sent.writes.push_back({at, 0});
            if (line.empty() ? level : line.back().level != level) {
                line.push_back({at + kCallCost, level});
            }
        }
    }
    run.sent.end = StartOf(text.size());
    run.line = line;
    return run;
}

// Bit 12 (inside the character) read inverted on the line: a flipped bit
// the check value always catches.
void SpoilOnLine(TransferRun& run, std::size_t frame) {
    run.line =
        test::Inverted(*run.line, StartOf(frame) + kCallCost + 12 * kBit, StartOf(frame) + kCallCost + 13 * kBit);
}

void Show(TransferRun& run, std::size_t frame, const std::string& text) {
    run.received.push_back({StartOf(frame) + 22 * kBit + kBit / 2, StartOf(frame) + 5us, text, {}});
}

TEST(LineLoss, OnlyFramesIntactOnTheLineAndWrongOnesCountAgainstTheReceiver) {
    TransferRun run = IdealRun("Hallo!");
    SpoilOnLine(run, 2);
    SpoilOnLine(run, 4);
    Show(run, 0, "H");   // intact: no loss
    Show(run, 1, "a~");  // intact on the line, shown damaged: the receiver's loss
    Show(run, 2, "l~");  // spoilt on the line: no receiver could read it
    Show(run, 3, "x");   // intact on the line, shown wrong: one loss, not two
    Show(run, 4, "q");   // spoilt on the line, yet shown as if intact: still the receiver's fault
                         // '!' intact on the line and never shown: the receiver's loss

    const Outcomes o = Analyse(run).outcomes;
    EXPECT_EQ(o.sent, 6);
    EXPECT_EQ(o.intactOnLine, 4);
    EXPECT_EQ(o.lostByReceiver, 4);
    EXPECT_EQ(o.intact, 1);
    EXPECT_EQ(o.damaged, 2);
    EXPECT_EQ(o.wrong, 2);
    EXPECT_EQ(o.lost, 1);
}

// A frame that passes its check on the line with another character than
// the one sent was altered there: no receiver could have shown it intact.
TEST(LineLoss, AFrameAlteredOnTheLineIsNotIntactOnIt) {
    TransferRun run = IdealRun("ab");
    run.line = IdealRun("xb").line;
    Show(run, 0, "a~");
    Show(run, 1, "b");
    const Outcomes o = Analyse(run).outcomes;
    EXPECT_EQ(o.intactOnLine, 1);
    EXPECT_EQ(o.lostByReceiver, 0);
}

TEST(LineLoss, WithoutAWholeRecordTheReceiverIsBlamedForEveryLoss) {
    TransferRun run = IdealRun("Hallo");
    SpoilOnLine(run, 1);
    run.line.reset();
    Show(run, 0, "H");
    Show(run, 1, "a~");
    const TransferResult result = Analyse(run);
    EXPECT_EQ(result.outcomes.intactOnLine, 5);
    EXPECT_EQ(result.outcomes.lostByReceiver, 4);
    EXPECT_EQ(result.unrecordedRuns, 1);
}

}  // namespace
}  // namespace linkwart::bench
