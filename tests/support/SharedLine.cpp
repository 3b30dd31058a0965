/*
 * Simulates several stations on one wire in exact, repeatable time and reads frames back out of
 * the recorded waves. Worker threads take turns through Lockstep, which moves the time on only
 * when it hands over the turn. A port's output goes to SharedLine::Drive, which stamps it with
 * that time and records both the station's own wave and the OR of all stations. ReadFrames and
 * ReadFramesWithGap decode such a wave through one common reader.
 */
#include "SharedLine.h"

namespace linkwart::test {

Lockstep::Lockstep(int workers)
    : states_(static_cast<std::size_t>(workers), State::NotStarted),
      deadlines_(static_cast<std::size_t>(workers), Clock::Time{0}) {}

Clock::Time Lockstep::Now() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return now_;
}

void Lockstep::Begin(int worker) {
    std::unique_lock<std::mutex> lock(mutex_);
    // running_ stays as it is, since this worker has not had the turn yet; it sleeps with the
    // current time as its deadline.
    states_[static_cast<std::size_t>(worker)] = State::Sleeping;
    deadlines_[static_cast<std::size_t>(worker)] = now_;
    HandOn(lock, worker);
}

void Lockstep::SleepUntil(int worker, Clock::Time deadline) {
    std::unique_lock<std::mutex> lock(mutex_);
    states_[static_cast<std::size_t>(worker)] = State::Sleeping;
    // A deadline already past becomes now, so the time never runs backwards.
    deadlines_[static_cast<std::size_t>(worker)] = std::max(deadline, now_);
    running_ = -1;
    HandOn(lock, worker);
}

void Lockstep::Leave(int worker) {
    std::unique_lock<std::mutex> lock(mutex_);
    states_[static_cast<std::size_t>(worker)] = State::Done;
    running_ = -1;
    // With -1 the leaving thread hands over the turn and returns without waiting for another.
    HandOn(lock, -1);
}

// Once every worker has begun and none runs, the earliest sleeper goes on.
void Lockstep::HandOn(std::unique_lock<std::mutex>& lock, int worker) {
    bool allBegun = true;
    int next = -1;
    for (std::size_t i = 0; i < states_.size(); ++i) {
        allBegun = allBegun && states_[i] != State::NotStarted;
        if (states_[i] == State::Sleeping && (next < 0 || deadlines_[i] < deadlines_[static_cast<std::size_t>(next)])) {
            next = static_cast<int>(i);
        }
    }
    // Waiting for all to begin keeps the first thread from running ahead in time. With deadlines
    // 500 and 300 for workers 0 and 1, worker 1 gets the turn and now_ becomes 300. The chosen
    // worker can be the caller itself, whose wait below then ends at once.
    if (allBegun && running_ < 0 && next >= 0) {
        running_ = next;
        now_ = deadlines_[static_cast<std::size_t>(next)];
        states_[static_cast<std::size_t>(next)] = State::Running;
        turn_.notify_all();
    }
    if (worker >= 0) {
        turn_.wait(lock, [&] { return running_ == worker; });
    }
}

namespace {

class SharedLinePort final : public ComPort {
public:
    SharedLinePort(SharedLine& line, int station, bool echo) : line_(line), station_(station), echo_(echo) {}

    bool SetOutput(PortOutput function) override {
        // SetRts drives 1 and other functions drive 0, except ClearDtr, which leaves the line as
        // it is.
        if (function != PortOutput::ClearDtr) {
            line_.Drive(station_, function == PortOutput::SetRts);
        }
        return true;
    }

    bool ReadModemStatus(std::uint32_t& status) override {
        std::optional<std::chrono::nanoseconds> since;
        return PeekInput(status, since);
    }

    bool PeekInput(std::uint32_t& status, std::optional<std::chrono::nanoseconds>& since) override {
        Clock::Time from{0};
        status = line_.Level(echo_ ? -1 : station_, from) ? kCtsBit : 0;
        since.reset();
        // Level sets the time only for the line as a whole, so a port without echo reports none.
        if (echo_) {
            since = from;
        }
        return true;
    }

    void WaitForInputChange(std::chrono::nanoseconds, std::chrono::nanoseconds) override {}

    // No receiver reads these ports: the level now, as a port without a record gives it.
    ChangeRecord ReadChanges(std::vector<TPegelwechsel>& out) override {
        std::uint32_t status = 0;
        ReadModemStatus(status);
        const std::int64_t now = line_.Now().count();
        out.push_back({now, status != 0});
        return {0, now, 0};
    }

private:
    SharedLine& line_;
    int station_;
    bool echo_;
};

}  // namespace

// Stations are numbered from 0 in the order of these calls. The port keeps a reference to the
// line, which has to outlive it.
std::unique_ptr<ComPort> SharedLine::Port(bool echo) {
    std::lock_guard<std::mutex> lock(mutex_);
    drives_.push_back(false);
    own_.emplace_back();
    return std::make_unique<SharedLinePort>(*this, static_cast<int>(drives_.size()) - 1, echo);
}

void SharedLine::Drive(int station, bool level) {
    // Read before locking, so that the mutex of Lockstep is not taken while this one is held.
    const Clock::Time now = steps_.Now();
    std::lock_guard<std::mutex> lock(mutex_);
    drives_[static_cast<std::size_t>(station)] = level;
    Waveform& own = own_[static_cast<std::size_t>(station)];
    // Only changes are recorded, starting from rest at 0. If station 0 drives 1 from 100 to 200
    // and station 1 from 150 to 260, each has its own two changes, while the shared wave rises at
    // 100 and falls at 260.
    if (own.empty() ? level : own.back().level != level) {
        own.push_back({now, level});
    }
    bool any = false;
    for (const bool drive : drives_) {
        any = any || drive;
    }
    const bool before = !wave_.empty() && wave_.back().level;
    if (any != before) {
        wave_.push_back({now, any});
    }
}

bool SharedLine::Level(int except, Clock::Time& since) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (except < 0) {
        since = wave_.empty() ? Clock::Time{0} : wave_.back().at;
        return !wave_.empty() && wave_.back().level;
    }
    bool any = false;
    for (std::size_t i = 0; i < drives_.size(); ++i) {
        any = any || (drives_[i] && static_cast<int>(i) != except);
    }
    return any;
}

Waveform SharedLine::Wave() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return wave_;
}

Waveform SharedLine::Driven(int station) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return own_[static_cast<std::size_t>(station)];
}

namespace {

// The check value as the remainder of word · x⁴ divided by x⁴ + x + 1.
int CheckValue(unsigned word) {
    // Word 1 gives r = 0x10; bit 4 is set, so XOR with 0x13 leaves 3, the check value.
    unsigned r = word << 4;
    for (int bit = 19; bit >= 4; --bit) {
        if ((r & (1U << bit)) != 0) {
            r ^= 0x13U << (bit - 4);
        }
    }
    return static_cast<int>(r & 0xF);
}

}  // namespace

namespace {

std::vector<ReadFrame> Read(const Waveform& wave, Clock::Time bit, bool gap) {
    std::vector<ReadFrame> frames;
    // Starting below zero lets a rise at time 0 begin a frame.
    Clock::Time after{-1};
    for (const Change& change : wave) {
        if (!change.level || change.at <= after) {
            continue;
        }
        unsigned bits = 0;
        for (int j = 1; j <= 20; ++j) {
            // The bit that begins with the rise is not sampled, so the first sample lies 1.5 bits
            // after it: for a rise at 0 and a bit of 100, at 150, then 250 and so on to 2050. The
            // first sample becomes the highest bit.
            bits = (bits << 1) | (LevelAt(wave, change.at + j * bit + bit / 2) ? 1U : 0U);
        }
        // From the 20 bits 0x1234C come dest 1, source 2 and data 0x34; the last four, 0xC, equal
        // CheckValue(0x1234), so the frame is intact. A damaged frame is kept too, with intact
        // false.
        ReadFrame frame{change.at, static_cast<int>(bits >> 16), static_cast<int>((bits >> 12) & 0xF),
                        static_cast<int>((bits >> 4) & 0xFF), false};
        frame.intact = CheckValue((bits >> 4) & 0xFFFF) == static_cast<int>(bits & 0xF);
        for (int j = 21; gap && j <= 23; ++j) {
            frame.intact = frame.intact && !LevelAt(wave, change.at + j * bit + bit / 2);
        }
        frames.push_back(frame);
        // Reading the gap, a rise before its last sample is part of this frame.
        after = gap ? change.at + 23 * bit + bit / 2 : change.at + 21 * bit;
    }
    return frames;
}

}  // namespace

std::vector<ReadFrame> ReadFrames(const Waveform& wave, Clock::Time bit) { return Read(wave, bit, false); }

std::vector<ReadFrame> ReadFramesWithGap(const Waveform& wave, Clock::Time bit) { return Read(wave, bit, true); }

}  // namespace linkwart::test
