#pragma once

#include "WaveLine.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace linkwart::test {

// Several workers on one manual time line, run one at a time: a worker runs
// until it sleeps, then the one with the earliest deadline goes on (the
// lower number first at equal times). Time advances only when every worker
// sleeps, so runs are exact and repeatable however the threads are scheduled.
class Lockstep {
public:
    explicit Lockstep(int workers);

    Clock::Time Now() const;
    // On the worker's thread before it does anything.
    void Begin(int worker);
    void SleepUntil(int worker, Clock::Time deadline);
    // The worker is done and sleeps no more.
    void Leave(int worker);

private:
    enum class State { NotStarted, Sleeping, Running, Done };
    void HandOn(std::unique_lock<std::mutex>& lock, int worker);

    mutable std::mutex mutex_;
    std::condition_variable turn_;
    Clock::Time now_{0};
    std::vector<State> states_;
    std::vector<Clock::Time> deadlines_;
    int running_ = -1;
};

// The clock of one worker of a Lockstep, first waking at `first`.
class LockstepClock final : public Clock {
public:
    LockstepClock(Lockstep& steps, int worker, Clock::Time first) : steps_(steps), worker_(worker), first_(first) {}
    Time Now() const override { return steps_.Now(); }
    void SleepUntil(Time deadline) override { steps_.SleepUntil(worker_, deadline); }
    void PrepareWorkerThread() override {
        steps_.Begin(worker_);
        steps_.SleepUntil(worker_, first_);
    }

private:
    Lockstep& steps_;
    int worker_;
    Clock::Time first_;
};

// A line that reads 1 while any station drives 1, and records its changes,
// as the virtual line does; every station's port reads it back.
class SharedLine {
public:
    explicit SharedLine(const Lockstep& steps) : steps_(steps) {}
    // A port for one more station: Oeffne it through OpenerFor. A station
    // that `echo`es false reads only the others (two crossed stations).
    std::unique_ptr<ComPort> Port(bool echo = true);
    void Drive(int station, bool level);
    // The level others read, and since when.
    bool Level(int except, Clock::Time& since) const;
    Waveform Wave() const;
    Waveform Driven(int station) const;  // what one station drove
    Clock::Time Now() const { return steps_.Now(); }

private:
    const Lockstep& steps_;
    mutable std::mutex mutex_;
    std::vector<bool> drives_;
    Waveform wave_;  // the level of all stations together
    std::vector<Waveform> own_;
};

// A frame as a plain receiver reads it from a wave: it samples the middle of
// each bit after a rise from rest. Written from the frame format alone.
struct ReadFrame {
    Clock::Time start;
    int dest, source, data;
    bool intact;
};
std::vector<ReadFrame> ReadFrames(const Waveform& wave, Clock::Time bit);
// The same reader sampling the three bits of the gap too, as this program's
// receivers do: a frame whose gap is not at rest is not intact, and no
// frame starts inside a gap.
std::vector<ReadFrame> ReadFramesWithGap(const Waveform& wave, Clock::Time bit);

}  // namespace linkwart::test
