/*
 * Measures how soon a decoder that starts listening in the middle of a running text is in step,
 * and what it gets wrong or loses. For each rate, Wave builds the ideal line changes and the list
 * of frames behind them once; Join then feeds a fresh decoder from one random moment on and
 * matches what it decodes against that list. All times are nanoseconds on one computed scale, so
 * nothing here waits or reads a clock.
 */
#include "Join.h"

#include "Goal.h"
#include "SampleText.h"
#include "Station.h"
#include "Stats.h"
#include "Table.h"
#include "uDekoder.h"
#include "uRahmen.h"
#include "uUtil.h"

#include <algorithm>
#include <random>

namespace linkwart::bench {
namespace {

constexpr int kJoins = 40;

struct Sent {
    std::int64_t startNs;
    char zeichen;
};

// The sample text sent back to back, as a sender on time puts it on the line.
std::vector<TPegelwechsel> Wave(std::int64_t bit, std::vector<Sent>& sent) {
    // The low level at 0 gives the first comparison with wave.back() something to look at, and
    // Join a change before every possible join moment.
    std::vector<TPegelwechsel> wave{{0, false}};
    std::int64_t start = 30 * bit;
    for (const char c : kSampleText) {
        const auto z = static_cast<std::uint8_t>(c);
        const TRahmenBits bits =
            BildeRahmen(kReceiverAdr, kSenderAdr, z, BerechneCRC(Pruefwort(kReceiverAdr, kSenderAdr, z)));
        for (int k = 0; k <= kRahmenBits + 1; ++k) {
            // High for the start bit, low for k past the last frame bit. Only changes are stored:
            // levels 1, 1, 0 give two entries, at the first and the third.
            const bool level = k == 0 || (k <= kRahmenBits && bits[static_cast<std::size_t>(k)]);
            if (level != wave.back().Pegel) {
                wave.push_back({start + k * bit, level});
            }
        }
        sent.push_back({start, c});
        start += kZeichenBits * bit;
    }
    return wave;
}

// framesUntilInStep stays 0 if the decoder never catches up; such a join then has a lost count
// other than 0.
struct JoinResult {
    int framesUntilInStep = 0;
    int wrong = 0;
    int lost = 0;
};

// Fed as the line goes, one whole frame at a time after the join.
JoinResult Join(const std::vector<TPegelwechsel>& wave, const std::vector<Sent>& sent, std::int64_t bit,
                std::int64_t at) {
    TDekoder decoder(bit);
    auto next = std::upper_bound(wave.begin(), wave.end(), at,
                                 [](std::int64_t t, const TPegelwechsel& w) { return t < w.ZeitNs; });
    // The last change at or before the join gives the level the decoder finds on the line.
    decoder.Fuettere({{at, std::prev(next)->Pegel}}, at);
    // A frame already running at the join is left out of the count; one starting exactly then is
    // in it.
    const auto first = std::lower_bound(sent.begin(), sent.end(), at,
                                        [](const Sent& s, std::int64_t t) { return s.startNs < t; });
    JoinResult result;
    std::size_t shown = 0;
    for (auto frame = first; frame != sent.end(); ++frame) {
        // One full character time after the start, which is also where the next frame begins, so
        // that frame's start edge is already in this part.
        const std::int64_t known = frame->startNs + kZeichenBits * bit;
        std::vector<TPegelwechsel> part;
        for (; next != wave.end() && next->ZeitNs <= known; ++next) {
            part.push_back(*next);
        }
        for (const TDekodierterRahmen& r : decoder.Fuettere(part, known)) {
            // Matched by start time, as the text repeats characters: with a bit of 1 ms, a start
            // 0.4 ms off still matches, 0.5 ms does not. An intact frame that matches none counts
            // as wrong.
            const auto s = std::find_if(first, sent.end(),
                                        [&](const Sent& x) { return std::llabs(x.startNs - r.StartNs) < bit / 2; });
            const bool right = s != sent.end() && static_cast<char>(r.Felder.Zeichen) == s->zeichen;
            result.wrong += r.Intakt && !right ? 1 : 0;
            shown += r.Intakt && right ? 1 : 0;
        }
        // In step means every frame since the join has been shown, late ones included: nothing
        // after the first and both after the second gives 2.
        if (result.framesUntilInStep == 0 && shown == static_cast<std::size_t>(frame - first + 1)) {
            result.framesUntilInStep = static_cast<int>(frame - first + 1);
        }
    }
    result.lost = static_cast<int>(sent.end() - first) - static_cast<int>(shown);
    return result;
}

}  // namespace

void PrintJoins(std::ostream& out) {
    out << "### Joining a running text (the sample text, " << kJoins
        << " random join moments, frames fed as the line goes)\n\n";
    Table table{{"rate", "frames until in step: median", "max", "shown intact but wrong", "characters lost"}, {}};
    std::mt19937 random(2026);
    for (const std::int32_t rate : {1000, 100}) {
        const std::int64_t bit = std::int64_t{*Bitzeit(rate)} * 1'000'000;
        std::vector<Sent> sent;
        const std::vector<TPegelwechsel> wave = Wave(bit, sent);
        // Joins fall no later than the middle frame's start, so about half the text always
        // follows.
        std::uniform_int_distribution<std::int64_t> moment(sent.front().startNs, sent[sent.size() / 2].startNs);
        std::vector<double> frames;
        int wrong = 0, lost = 0, most = 0;
        for (int i = 0; i < kJoins; ++i) {
            const JoinResult r = Join(wave, sent, bit, moment(random));
            frames.push_back(r.framesUntilInStep);
            most = std::max(most, r.framesUntilInStep);
            wrong += r.wrong;
            lost += r.lost;
        }
        const Summary s = Summarise(frames);
        table.rows.push_back({std::to_string(rate), Fixed(s.p50, 0), std::to_string(most), std::to_string(wrong),
                              std::to_string(lost)});
        PrintReported(out, "receiver", "frames until in step after a join at rate " + std::to_string(rate) + ", median",
                      s.p50, "frames");
        PrintGoal(out, {"receiver", "frames until in step after a join at rate " + std::to_string(rate) + ", max",
                        "<=", 3, static_cast<double>(most), "frames"});
        PrintGoal(out, {"receiver", "join at rate " + std::to_string(rate) + ": shown intact but wrong", "=", 0,
                        static_cast<double>(wrong), "characters"});
        PrintGoal(out, {"receiver", "join at rate " + std::to_string(rate) + ": characters lost", "=", 0,
                        static_cast<double>(lost), "characters"});
    }
    table.Print(out);
}

}  // namespace linkwart::bench
