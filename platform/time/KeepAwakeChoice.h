#pragma once

#include <chrono>

#include "WakeMargin.h"

namespace linkwart {

// Whether a sender without a latency request keeps the processor it runs on
// awake, decided frame by frame from its own wake-ups. It starts once many
// came later than the edges' room. Keeping awake only helps against a
// processor that sleeps too deeply: where the wake-ups stay as late with the
// processor kept awake (a busy machine, other work of a higher priority),
// it brings nothing, and stops for the rest of the text.
class KeepAwakeChoice {
public:
    bool Decide(LatenessRecord& lateness, std::chrono::nanoseconds room) {
        if (state_ == State::Watching && lateness.OftenLaterThan(room)) {
            state_ = State::Keeping;
            lateness.Forget();  // from now on it shows what keeping awake gives
        } else if (state_ == State::Keeping && lateness.Full() && lateness.OftenLaterThan(room)) {
            state_ = State::NoUse;
        }
        return state_ == State::Keeping;
    }

private:
    enum class State { Watching, Keeping, NoUse };

    State state_ = State::Watching;
};

}  // namespace linkwart
