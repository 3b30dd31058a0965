#pragma once

#include <algorithm>
#include <array>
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

// How late a sender's edge may come: an eighth of a bit time. Receivers take
// a change within a quarter of a bit time of the raster; the other half is
// left to the line and to the receivers' own reading.
constexpr std::chrono::nanoseconds EdgeRoom(std::chrono::nanoseconds bitTime) { return bitTime / 8; }

// How far past their deadlines a thread's recent wake-ups came, margin and
// all. A machine whose processors sleep too deeply for the room wakes most of
// them late; a pause of its host now and then is no reason to keep a
// processor awake, which does not help against it.
class LatenessRecord {
public:
    using Duration = std::chrono::nanoseconds;

    void Learn(Duration lateness) {
        recent_[next_] = lateness;
        next_ = (next_ + 1) % kKept;
        known_ = std::min(known_ + 1, kKept);
    }

    // More than a quarter of the recent wake-ups came later than `room`.
    bool OftenLaterThan(Duration room) const {
        const auto late = std::count_if(recent_.begin(), recent_.begin() + known_,
                                        [room](Duration lateness) { return lateness > room; });
        return late * 4 > kKept;
    }

    bool Full() const { return known_ == kKept; }

    void Forget() {
        next_ = 0;
        known_ = 0;
    }

private:
    static constexpr int kKept = 32;  // more than a frame's deadlines

    std::array<Duration, kKept> recent_{};
    int next_ = 0;
    int known_ = 0;
};

}  // namespace linkwart
