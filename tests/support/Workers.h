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
};

// Sends on a manual clock that starts at 0; returns once the sender has freed itself.
SenderRun RunSender(const SenderSetup& setup);

struct ReceiverRun {
    std::vector<std::string> texts;   // Text at each OnEmpfang
    std::vector<Clock::Time> reads;   // every LiesLeitung
};

struct ReceiverSetup {
    Waveform input;
    std::int32_t baud = 100;
    std::uint8_t eAdr = 3;
    // Virtual time at which the run ends; default: 5 s after the input's last change.
    std::optional<Clock::Time> until;
    // Called on the receiver's thread before every wait on an idle line.
    std::function<void(TEmpfaenger&, Clock::Time)> atWait;
    std::optional<Pause> pause;
};

// Receives `input` on a manual clock that starts at 0.
ReceiverRun RunReceiver(const ReceiverSetup& setup);

// Joins the texts of a receiver run, as the window shows them.
std::string Joined(const std::vector<std::string>& texts);

}  // namespace linkwart::test
