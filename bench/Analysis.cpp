#include "Analysis.h"

#include "SampleText.h"
#include "SharedLine.h"
#include "Station.h"
#include "uRahmen.h"
#include "uUtil.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace linkwart::bench {
namespace {

// Line calls of one frame: the start bit, 20 frame bits, the return to rest.
constexpr std::size_t kCallsPerFrame = kRahmenBits + 2;

enum class Shown { Nothing, Intact, Damaged, Wrong };  // ordered from best to worst

double Us(Clock::Time d) { return std::chrono::duration<double, std::micro>(d).count(); }

template <typename T>
void Append(std::vector<T>& to, const std::vector<T>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

Shown Classify(const std::string& text, char sent) {
    if (text.empty()) {
        return Shown::Nothing;
    }
    if (text == std::string(1, sent)) {
        return Shown::Intact;
    }
    return text.back() == '~' ? Shown::Damaged : Shown::Wrong;
}

std::vector<Clock::Time> FrameStarts(const TransferRun& run) {
    std::vector<Clock::Time> starts;
    for (std::size_t i = 0; i + kCallsPerFrame <= run.sent.writes.size(); i += kCallsPerFrame) {
        starts.push_back(run.sent.writes[i].at);
    }
    return starts;
}

// Edge k of a frame is due k bit times after its start bit.
void EdgeLateness(const TransferRun& run, const std::vector<Clock::Time>& starts, TransferResult& result) {
    const Clock::Time t = std::chrono::milliseconds{Bitzeit(run.rate).value_or(1)};
    for (std::size_t f = 0; f < starts.size(); ++f) {
        for (std::size_t k = 1; k < kCallsPerFrame; ++k) {
            const Clock::Time due = starts[f] + static_cast<int>(k) * t;
            const LineWrite& came = run.sent.writes[f * kCallsPerFrame + k];
            result.edgeLateUs.push_back(Us(came.at - due));
            if (came.at - due > t / 2) {
                result.lateEdges.push_back({due, came.at, came.cpu});
            }
        }
        result.lastEdgeLateUs.push_back(result.edgeLateUs.back());
    }
}

// The levels of a frame from its start bit to the return to rest, as sent.
std::array<bool, kCallsPerFrame> Levels(char c) {
    const auto z = static_cast<std::uint8_t>(c);
    const TRahmenBits bits =
        BildeRahmen(kReceiverAdr, kSenderAdr, z, BerechneCRC(Pruefwort(kReceiverAdr, kSenderAdr, z)));
    std::array<bool, kCallsPerFrame> levels{};
    levels[0] = true;
    for (int i = 1; i <= kRahmenBits; ++i) {
        levels[static_cast<std::size_t>(i)] = bits[static_cast<std::size_t>(i)];
    }
    return levels;
}

// Where each sample fell against the edges of the bit it is meant to read.
// A sample before its bit began, or after it ended, reads the neighbour;
// that matters only where the neighbour's level differs.
void SamplePlacement(const TransferRun& run, std::size_t f, const Reception& r, TransferResult& result) {
    if (r.samples.size() != static_cast<std::size_t>(kRahmenBits)) {
        return;
    }
    const auto levels = Levels(run.text[f]);
    const LineWrite* edge = &run.sent.writes[f * kCallsPerFrame];
    bool across = false;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(kRahmenBits); ++i) {
        const Clock::Time sample = r.samples[i - 1];
        result.sampleLeadUs.push_back(Us(sample - edge[i].at));
        across = across || (sample < edge[i].at && levels[i] != levels[i - 1]) ||
                 (sample > edge[i + 1].at && levels[i] != levels[i + 1]);
    }
    ++result.framesSampled;
    result.framesMisSampled += across ? 1 : 0;
}

// A frame is the one whose start bit was the last before the receiver
// first saw the line high for it: both ends read the same clock.
int FrameOf(const std::vector<Clock::Time>& starts, Clock::Time noticed) {
    return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), noticed) - starts.begin()) - 1;
}

// Only a receiver back before the start bit can notice it on time.
bool StartLatency(const Reception& r, Clock::Time start, Clock::Time receiverBack, TransferResult& result, int& run) {
    if (receiverBack <= start) {
        result.startUs.push_back(Us(*r.noticed - start));
        run = 0;
        return true;
    } else {
        ++result.backLate;
        result.longestBackLate = std::max(result.longestBackLate, ++run);
    }
    return false;
}

std::vector<Shown> MatchReceptions(const TransferRun& run, const std::vector<Clock::Time>& starts,
                                   TransferResult& result) {
    std::vector<Shown> shown(starts.size(), Shown::Nothing);
    Clock::Time back{};
    int outOfStep = 0;
    for (const Reception& r : run.received) {
        const int f = r.noticed ? FrameOf(starts, *r.noticed) : -1;
        if (f >= 0) {
            if (StartLatency(r, starts[static_cast<std::size_t>(f)], back, result, outOfStep)) {
                SamplePlacement(run, static_cast<std::size_t>(f), r, result);
            }
            Shown& s = shown[static_cast<std::size_t>(f)];
            s = std::max(s, Classify(r.text, run.text[static_cast<std::size_t>(f)]));
        }
        back = r.shown;
    }
    return shown;
}

// Which sent frames a plain reader found intact on the line, as sent, with
// their gap at rest: a sender late to let go spoils its frame for every
// receiver of the line, whatever its bits. Where the record is not whole,
// every frame: the receiver is then blamed for all it lost, never excused.
std::vector<bool> IntactOnLine(const TransferRun& run, const std::vector<Clock::Time>& starts) {
    std::vector<bool> intact(starts.size(), !run.line);
    if (!run.line) {
        return intact;
    }
    for (const test::ReadFrame& frame :
         test::ReadFramesWithGap(*run.line, std::chrono::milliseconds{Bitzeit(run.rate).value_or(1)})) {
        const int f = FrameOf(starts, frame.start);
        if (f >= 0 && frame.intact && frame.dest == kReceiverAdr && frame.source == kSenderAdr &&
            frame.data == static_cast<std::uint8_t>(run.text[static_cast<std::size_t>(f)])) {
            intact[static_cast<std::size_t>(f)] = true;
        }
    }
    return intact;
}

void Count(const std::vector<Shown>& shown, const std::vector<bool>& onLine, Outcomes& o) {
    int run = 0;
    for (std::size_t f = 0; f < shown.size(); ++f) {
        const Shown s = shown[f];
        o.intactOnLine += onLine[f] ? 1 : 0;
        o.lostByReceiver += (onLine[f] && s != Shown::Intact) || s == Shown::Wrong ? 1 : 0;
        run = s == Shown::Intact ? 0 : run + 1;
        o.longestRun = std::max(o.longestRun, run);
        ++o.sent;
        o.intact += s == Shown::Intact ? 1 : 0;
        o.damaged += s == Shown::Damaged ? 1 : 0;
        o.lost += s == Shown::Nothing ? 1 : 0;
        o.wrong += s == Shown::Wrong ? 1 : 0;
    }
}

// A text as code in the report: each byte outside printable ASCII, and the
// backtick, as its number in angle brackets.
std::string Printable(const std::string& text) {
    std::string out = "`";
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        out += b >= 0x21 && b < 0x7F && c != '`' ? std::string(1, c) : "<" + std::to_string(b) + ">";
    }
    return out + "`";
}

// A frame shown intact but wrong, or not at all: the character sent, the
// sender's line calls later than an eighth of a bit (call k is due k bit
// times after the start bit), the line's changes from the frame before to
// 30 bits after the start, where a cause of a frame not shown may lie, and
// what the receiver showed for frames that start there; times in tenths of
// a bit from the start bit.
std::string DescribeOddFrame(const TransferRun& run, const std::vector<Clock::Time>& starts, std::size_t f, Shown s) {
    const Clock::Time t = std::chrono::milliseconds{Bitzeit(run.rate).value_or(1)};
    const Clock::Time start = starts[f];
    const auto tenths = [t](Clock::Time d) { return d * 10 / t; };
    std::ostringstream out;
    const int character = static_cast<unsigned char>(run.text[f]);
    out << "rate " << run.rate << ", frame " << f << ", character " << character
        << (s == Shown::Wrong ? ", shown intact but wrong" : ", not shown") << "; late calls (call: tenths late):";
    for (std::size_t k = 0; k < kCallsPerFrame; ++k) {
        const Clock::Time late = run.sent.writes[f * kCallsPerFrame + k].at - (start + static_cast<int>(k) * t);
        if (late > t / 8) {
            out << ' ' << k << ':' << tenths(late);
        }
    }
    const Clock::Time from = start - (kZeichenBits + 1) * t;
    const Clock::Time to = start + 30 * t;
    out << "; the line (tenths, level):";
    static const test::Waveform none;
    for (const test::Change& c : run.line ? *run.line : none) {
        if (c.at >= from && c.at <= to) {
            out << ' ' << tenths(c.at - start) << (c.level ? "+" : "-");
        }
    }
    out << "; shown (tenths from the start it names: text):";
    for (const Reception& r : run.received) {
        if (r.noticed && *r.noticed >= from && *r.noticed <= to) {
            out << ' ' << tenths(*r.noticed - start) << ':' << Printable(r.text);
        }
    }
    return out.str();
}

void NoteOddFrames(const TransferRun& run, const std::vector<Clock::Time>& starts, const std::vector<Shown>& shown,
                   TransferResult& result) {
    for (std::size_t f = 0; run.design == Design::Ours && f < shown.size(); ++f) {
        if (shown[f] == Shown::Wrong || shown[f] == Shown::Nothing) {
            result.oddFrames.push_back(DescribeOddFrame(run, starts, f, shown[f]));
        }
    }
}

// Each whole repetition of the sample text: from its first start bit to the
// next text's start bit, or to the sender's end for the last one.
void Goodput(const TransferRun& run, const std::vector<Clock::Time>& starts, const std::vector<Shown>& shown,
             TransferResult& result) {
    const std::size_t n = kSampleText.size();
    const double idealMs =
        static_cast<double>(n * kZeichenBits * static_cast<std::size_t>(Bitzeit(run.rate).value_or(1)));
    for (std::size_t b = 0; (b + 1) * n <= starts.size(); ++b) {
        const Clock::Time end = (b + 1) * n < starts.size() ? starts[(b + 1) * n] : run.sent.end;
        const double wallMs = Us(end - starts[b * n]) / 1000.0;
        const auto intact = std::count(shown.begin() + static_cast<long>(b * n),
                                       shown.begin() + static_cast<long>((b + 1) * n), Shown::Intact);
        result.blockWallMs.push_back(wallMs);
        result.blockGoodput.push_back(static_cast<double>(intact) / static_cast<double>(n) * idealMs / wallMs);
    }
}

}  // namespace

void TransferResult::Add(const TransferResult& more) {
    Append(edgeLateUs, more.edgeLateUs);
    Append(lastEdgeLateUs, more.lastEdgeLateUs);
    Append(lateEdges, more.lateEdges);
    outcomes.sent += more.outcomes.sent;
    outcomes.intact += more.outcomes.intact;
    outcomes.damaged += more.outcomes.damaged;
    outcomes.lost += more.outcomes.lost;
    outcomes.wrong += more.outcomes.wrong;
    outcomes.rules.lateSample += more.outcomes.rules.lateSample;
    outcomes.rules.gap += more.outcomes.rules.gap;
    outcomes.rules.raster += more.outcomes.rules.raster;
    outcomes.longestRun = std::max(outcomes.longestRun, more.outcomes.longestRun);
    outcomes.intactOnLine += more.outcomes.intactOnLine;
    outcomes.lostByReceiver += more.outcomes.lostByReceiver;
    Append(startUs, more.startUs);
    backLate += more.backLate;
    longestBackLate = std::max(longestBackLate, more.longestBackLate);
    Append(sampleLeadUs, more.sampleLeadUs);
    framesSampled += more.framesSampled;
    framesMisSampled += more.framesMisSampled;
    Append(blockWallMs, more.blockWallMs);
    Append(blockGoodput, more.blockGoodput);
    failedRuns += more.failedRuns;
    unrecordedRuns += more.unrecordedRuns;
    Append(oddFrames, more.oddFrames);
}

TransferResult Analyse(const TransferRun& run) {
    TransferResult result;
    const std::vector<Clock::Time> starts = FrameStarts(run);
    if (!run.ok || starts.size() != run.text.size()) {
        result.failedRuns = 1;
        return result;
    }
    EdgeLateness(run, starts, result);
    const std::vector<Shown> shown = MatchReceptions(run, starts, result);
    Count(shown, IntactOnLine(run, starts), result.outcomes);
    NoteOddFrames(run, starts, shown, result);
    result.unrecordedRuns = run.line ? 0 : 1;
    result.outcomes.rules = run.rules;
    Goodput(run, starts, shown, result);
    return result;
}

}  // namespace linkwart::bench
