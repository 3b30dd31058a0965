#pragma once

#include "WaveLine.h"
#include "mTEmpfaenger.h"
#include "mTSender.h"

#include <functional>
#include <string>
#include <vector>

namespace linkwart::test {

using namespace std::chrono_literals;

inline Clock::Time Ms(std::int64_t ms) { return std::chrono::milliseconds{ms}; }

struct SenderRun {
    Waveform calls;                   // every RTS call with its time
    std::vector<std::string> events;  // "start" and "ende", in order
    Waveform Wave() const { return Folded(calls); }
};

struct SenderSetup {
    std::string text;
    std::int32_t baud = 100;
    std::uint8_t zAdr = 3;
    std::uint8_t eAdr = 3;
    // Called on the sender's thread after every RTS call, with its time.
    std::function<void(TSender&, Clock::Time)> atCall;
    // The sender wakes up late once.
    std::optional<Pause> lateWakeUp{};
};

// Sends on a manual clock that starts at 0; returns once the sender has freed itself.
SenderRun RunSender(const SenderSetup& setup);

struct ReceiverRun {
    std::vector<std::string> texts;  // Text at each OnEmpfang
    std::vector<Clock::Time> reads;  // every LiesLeitung
    std::uint64_t lateRejected = 0;  // TEmpfaenger::SpaetVerworfen at the end
};

struct ReceiverSetup {
    Waveform input;
    std::int32_t baud = 100;
    std::uint8_t eAdr = 3;
    // Virtual time at which the run ends; default: 5 s after the input's last change.
    std::optional<Clock::Time> until;
    // Called on the receiver's thread before every wait on an idle line.
    std::function<void(TEmpfaenger&, Clock::Time)> atWait;
    // The receiver is held up in its first line read at or after `at`: it
    // notices what the line does then only `length` later.
    std::optional<Pause> pause;
    // The receiver wakes up late once, from a sleep to a look it planned.
    std::optional<Pause> lateWakeUp{};
    // The line tells when its level changed, as the virtual line does.
    bool changeTimes = false;
};

// Receives `input` on a manual clock that starts at 0.
ReceiverRun RunReceiver(const ReceiverSetup& setup);

// Joins the texts of a receiver run, as the window shows them.
std::string Joined(const std::vector<std::string>& texts);

// The window's sample text: two lines, 122 characters.
inline const std::string kZweiZeilen =
    "We arrived here at nine o'clock this morning. All well. Thank \r\n"
    "God, the cable is laid, and is in perfect working order.\r\n";

}  // namespace linkwart::test
