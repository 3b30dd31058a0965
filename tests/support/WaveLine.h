#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Comm.h"
#include "CtsReads.h"
#include "ManualClock.h"

namespace linkwart::test {

// A line level that holds from `at` until the next change.
struct Change {
    Clock::Time at;
    bool level;
    bool operator==(const Change& other) const { return at == other.at && level == other.level; }
};
using Waveform = std::vector<Change>;  // ordered by time; the level before the first change is 0

bool LevelAt(const Waveform& wave, Clock::Time at);

// `wave` moved later by `by`.
Waveform Shifted(const Waveform& wave, Clock::Time by);

// `wave` with its level inverted in [from, to): a disturbance on the line.
Waveform Inverted(const Waveform& wave, Clock::Time from, Clock::Time to);

// Two stations driving one line: it reads 1 while either drives 1.
Waveform Ored(const Waveform& a, const Waveform& b);

// The reading thread is held up for `length` just before its first line read
// at or after `at`, as a host that pauses the machine would hold it.
struct Pause {
    Clock::Time at;
    Clock::Time length;
};

// A port on a manual clock. Every RTS call is recorded with its time; CTS
// plays `input`. Waiting for a change moves the clock to the next change of
// the input, so a receiver spends no real time on an idle line.
class WaveLine final : public ComPort {
public:
    WaveLine(ManualClock& clock, Waveform input) : clock_(clock), input_(std::move(input)) {}

    bool SetOutput(PortOutput function) override;
    bool ReadModemStatus(std::uint32_t& status) override;
    void WaitForInputChange(std::chrono::nanoseconds timeout, std::chrono::nanoseconds pollInterval) override;
    // When the level of the last read began, if the line records its changes.
    std::optional<std::chrono::nanoseconds> LastChangeTime() override;
    // The input's changes as the line records them (SetRecordsChanges), or
    // as reads of it date them, halfway since the read before.
    ChangeRecord ReadChanges(std::vector<TPegelwechsel>& out) override;
    bool RecordsChanges() const override { return recordsChanges_; }

    Waveform Driven() const;                     // every RTS set or cleared, with its time
    std::vector<Clock::Time> ReadTimes() const;  // every CTS read
    std::vector<PortOutput> Functions() const;

    // Called on the worker's thread after every RTS call and before every
    // wait, with the time: lets a test act at a chosen moment of a run.
    void SetHook(std::function<void(Clock::Time)> hook) { hook_ = std::move(hook); }

    // Set before the worker starts.
    void SetPause(Pause pause) { pause_ = pause; }
    // Set before the worker starts: the line tells when its level changed,
    // as the virtual line does; a serial port cannot.
    void SetRecordsChanges(bool records) { recordsChanges_ = records; }

private:
    void CallHook(Clock::Time at) const {
        if (hook_) {
            hook_(at);
        }
    }

    std::function<void(Clock::Time)> hook_;
    std::optional<Pause> pause_;
    bool recordsChanges_ = false;
    std::optional<Clock::Time> readUpTo_;  // the reader's thread only
    std::optional<CtsReads> dated_;  // where the line does not record its changes
    ManualClock& clock_;
    const Waveform input_;
    mutable std::mutex mutex_;
    Waveform driven_;
    std::vector<Clock::Time> reads_;
    std::vector<PortOutput> functions_;
};

// A clock that lets its thread wake up late once: the first sleep to a
// deadline at or after `pause.at` ends `pause.length` late, as when the host
// does not run the machine. Time itself is the manual clock's.
class PausingClock final : public Clock {
public:
    PausingClock(ManualClock& clock, std::optional<Pause> pause) : clock_(clock), pause_(pause) {}
    Time Now() const override { return clock_.Now(); }
    void SleepUntil(Time deadline) override;

private:
    ManualClock& clock_;
    std::optional<Pause> pause_;
};

// An opener for TNetzHW that hands out `line` once, for any device.
PortOpener OpenerFor(std::unique_ptr<ComPort> line);

// The device a test's driver opens when its opener hands out one line of the
// test's own, whatever device it is asked for (OpenerFor).
inline const std::string kTestLine = "test:line";

// The wave a recording of RTS calls puts on the line (repeated levels folded).
Waveform Folded(const Waveform& calls);

// `wave` as a port reports it to the decoder: the line at rest from
// `startNs`, then every change.
std::vector<TPegelwechsel> AsChanges(const Waveform& wave, std::int64_t startNs = 0);

}  // namespace linkwart::test
