#pragma once

#include <algorithm>
#include <chrono>

namespace linkwart {

// How long before a deadline a thread should wake from its sleep, so that it
// is on time although the system wakes it late (a processor in a deep sleep
// state, a virtual machine's host). Learnt from the thread's own recent
// lateness: a late wake-up raises the margin at once, on-time ones lower it
// slowly. The rest up to the deadline is waited actively, so the margin is
// bounded to keep that cost small; beyond the bound a thread is late.
class WakeMargin {
public:
    using Duration = std::chrono::nanoseconds;

    static constexpr Duration kLeast{20'000};  // the wake-up itself, on an idle machine
    static constexpr Duration kMost{200'000};  // a fifth of the shortest bit time
    static constexpr Duration kStart{50'000};

    Duration Margin() const { return std::clamp(recent_ + kLeast, kLeast, kMost); }

    // `lateness`: how long after the planned moment the thread woke.
    void Learn(Duration lateness) {
        recent_ = std::max(lateness, recent_ - (recent_ + Duration{kForgetting - 1}) / kForgetting);
    }

private:
    static constexpr int kForgetting = 16;  // a late wake-up counts for some dozens of sleeps

    Duration recent_ = kStart - kLeast;
};

}  // namespace linkwart
