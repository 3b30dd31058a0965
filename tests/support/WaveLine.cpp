/*
 * Builds waveforms and plays one to the user of a port, with the times taken from a clock. A
 * waveform is a time-ordered list of changes starting from level 0, and the helpers at the top
 * derive new ones from it. WaveLine feeds its input to the reader either with a record of changes
 * or as a plain polled level, and keeps outputs and read times under its mutex for the test to
 * fetch. PausingClock and the pause in ReadModemStatus each hold up their caller once.
 */
#include "WaveLine.h"

#include <algorithm>
#include <iterator>
#include <thread>

namespace linkwart::test {

namespace {

// The first change after `at`.
Waveform::const_iterator NextChange(const Waveform& wave, Clock::Time at) {
    // The search needs the wave sorted by time; a change at exactly `at` counts as already in
    // force.
    return std::upper_bound(wave.begin(), wave.end(), at,
                            [](Clock::Time time, const Change& change) { return time < change.at; });
}

}  // namespace

bool LevelAt(const Waveform& wave, Clock::Time at) {
    const auto next = NextChange(wave, at);
    return next == wave.begin() ? false : std::prev(next)->level;
}

Waveform Shifted(const Waveform& wave, Clock::Time by) {
    Waveform result = wave;
    for (Change& change : result) {
        change.at += by;
    }
    return result;
}

namespace {

// The wave that has level(at) from each of `points` on; the level can only
// change at those points.
Waveform Sampled(std::vector<Clock::Time> points, const std::function<bool(Clock::Time)>& level) {
    // Order and duplicates in `points` do not matter, and a point where the level stays the same
    // leaves no change.
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    Waveform result;
    bool previous = false;
    for (const Clock::Time at : points) {
        const bool now = level(at);
        if (now != previous) {
            result.push_back({at, now});
            previous = now;
        }
    }
    return result;
}

std::vector<Clock::Time> ChangeTimes(const Waveform& wave) {
    std::vector<Clock::Time> times;
    for (const Change& change : wave) {
        times.push_back(change.at);
    }
    return times;
}

}  // namespace

Waveform Inverted(const Waveform& wave, Clock::Time from, Clock::Time to) {
    std::vector<Clock::Time> points = ChangeTimes(wave);
    points.push_back(from);
    points.push_back(to);
    // The span includes `from` but not `to`. A pulse from 100 to 300 inverted from 150 to 200
    // becomes 1 at 100, 0 at 150, 1 at 200 and 0 at 300.
    return Sampled(points, [&](Clock::Time at) { return LevelAt(wave, at) != (at >= from && at < to); });
}

Waveform Ored(const Waveform& a, const Waveform& b) {
    std::vector<Clock::Time> points = ChangeTimes(a);
    const std::vector<Clock::Time> more = ChangeTimes(b);
    points.insert(points.end(), more.begin(), more.end());
    return Sampled(points, [&](Clock::Time at) { return LevelAt(a, at) || LevelAt(b, at); });
}

std::vector<TPegelwechsel> AsChanges(const Waveform& wave, std::int64_t startNs) {
    // The record opens with level 0 at startNs, which must not lie after the first change, or the
    // times would go backwards.
    std::vector<TPegelwechsel> changes{{startNs, false}};
    for (const Change& change : wave) {
        changes.push_back({change.at.count(), change.level});
    }
    return changes;
}

// Drops calls that repeat the level, a first 0 included: calls of 0, 1, 1, 0 at 0, 10, 20, 30
// leave 1 at 10 and 0 at 30.
Waveform Folded(const Waveform& calls) {
    Waveform result;
    bool previous = false;
    for (const Change& call : calls) {
        if (call.level != previous) {
            result.push_back(call);
            previous = call.level;
        }
    }
    return result;
}

bool WaveLine::SetOutput(PortOutput function) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        functions_.push_back(function);
        if (function != PortOutput::ClearDtr) {
            driven_.push_back({clock_.Now(), function == PortOutput::SetRts});
        }
    }
    // Comes after the lock is released, so that what it runs may use Driven or Functions, which
    // lock the same mutex.
    CallHook(clock_.Now());
    return true;
}

bool WaveLine::ReadModemStatus(std::uint32_t& status) {
    // The first read at or after the pause's start is held up for its length: with start 1000 and
    // length 500, a read at 1010 sees the line at 1510, and that is the time noted.
    if (pause_ && clock_.Now() >= pause_->at) {
        clock_.SleepUntil(clock_.Now() + pause_->length);
        pause_.reset();
    }
    const Clock::Time now = clock_.Now();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        reads_.push_back(now);
    }
    status = LevelAt(input_, now) ? kCtsBit : 0;
    return true;
}

// A line that records its changes wakes its waiter at the next one, as the
// virtual line does; one that does not is polled, as a serial port is.
void WaveLine::WaitForInputChange(std::chrono::nanoseconds timeout, std::chrono::nanoseconds pollInterval) {
    const Clock::Time now = clock_.Now();
    CallHook(now);
    if (!recordsChanges_) {
        // At least 1 ns, or a zero interval would leave a clock that moves only by sleeping where
        // it is, and a polling caller would loop for ever.
        clock_.SleepUntil(now + std::max(std::min(timeout, pollInterval), std::chrono::nanoseconds{1}));
        return;
    }
    const auto next = NextChange(input_, now);
    if (next == input_.end()) {
        std::this_thread::yield();  // nothing more will come: let the test catch up
        clock_.SleepUntil(now + timeout);
        return;
    }
    clock_.SleepUntil(std::min(next->at, now + timeout));
}

std::optional<std::chrono::nanoseconds> WaveLine::LastChangeTime() {
    if (!recordsChanges_) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Goes by the last read, not by now: a change since then does not belong to the level the
    // reader was given.
    const Clock::Time read = reads_.empty() ? clock_.Now() : reads_.back();
    const auto next = NextChange(input_, read);
    return next == input_.begin() ? Clock::Time{0} : std::prev(next)->at;
}

ChangeRecord WaveLine::ReadChanges(std::vector<TPegelwechsel>& out) {
    std::uint32_t status = 0;
    ReadModemStatus(status);  // held up as a read is, and counted among the reads
    const Clock::Time now = clock_.Now();
    const bool level = (status & kCtsBit) != 0;
    if (!recordsChanges_) {
        if (!dated_) {
            dated_.emplace(level, now.count());
            out.push_back({now.count(), level});
        } else {
            dated_->Read(level, now.count(), std::nullopt, out);
        }
        return {0, now.count(), 0};
    }
    // Later reads report the changes after the previous read up to and including now, so none is
    // lost or doubled. With changes at 100, 250 and 400, a first read at 300 gives the level since
    // 250, and the next at 450 gives the change at 400.
    auto from = NextChange(input_, readUpTo_.value_or(now));
    if (!readUpTo_) {  // the level found, with when it began
        out.push_back({from == input_.begin() ? 0 : std::prev(from)->at.count(), level});
    }
    for (; from != input_.end() && from->at <= now; ++from) {
        out.push_back({from->at.count(), from->level});
    }
    readUpTo_ = now;
    return {0, now.count(), 0};
}

void PausingClock::SleepUntil(Time deadline) {
    // Only one sleep is lengthened: with a pause at 1000 for 500, sleeping until 1200 wakes at
    // 1700, and later sleeps keep their deadlines.
    if (pause_ && deadline >= pause_->at) {
        deadline += pause_->length;
        pause_.reset();
    }
    clock_.SleepUntil(deadline);
}

Waveform WaveLine::Driven() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return driven_;
}

std::vector<Clock::Time> WaveLine::ReadTimes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reads_;
}

std::vector<PortOutput> WaveLine::Functions() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return functions_;
}

PortOpener OpenerFor(std::unique_ptr<ComPort> line) {
    // Copies of the opener share this one slot: the first open takes the line out, whatever the
    // device name, and each later one finds it null and gets EBUSY.
    auto shared = std::make_shared<std::unique_ptr<ComPort>>(std::move(line));
    return [shared](const std::string&) -> OpenResult {
        if (!*shared) {
            return {nullptr, EBUSY};
        }
        return {std::move(*shared), 0};
    };
}

}  // namespace linkwart::test
