#include "StartDetection.h"

#include <atomic>
#include <random>
#include <thread>

#include "Clock.h"
#include "LineName.h"
#include "mTNetzHW.h"

namespace linkwart::bench {
namespace {

using namespace std::chrono_literals;

double Micros(Clock::Time t) { return std::chrono::duration<double, std::micro>(t).count(); }

// What the receiver took as the start of each rise, by either means.
struct Seen {
    std::vector<Clock::Time> fromLine, fromWakeUp;
    std::atomic<int> rises{0};  // the sender holds each rise until it was seen
};

// As the receiver waits for a start bit: read, wait for a change, read again.
void Receive(TNetzHW& netz, int edges, Seen& seen) {
    SystemClock().PrepareWorkerThread();
    for (int i = 0; i < edges; ++i) {
        while (!netz.LiesLeitung()) {
            netz.WarteAufAenderung(1s, 1s);
        }
        seen.fromWakeUp.push_back(SystemClock().Now());
        seen.fromLine.push_back(netz.ZeitDesPegels().value_or(Clock::Time{0}));
        ++seen.rises;
        while (netz.LiesLeitung()) {
            netz.WarteAufAenderung(1s, 1s);
        }
    }
}

// The true edge lies between `before` and `after` of the sender's call.
struct Edge {
    Clock::Time before, after;
};

// A receiver held up longer than a pulse would miss it and wait for ever
// for the last one: each pulse lasts at least 3 ms and until it was seen.
std::vector<Edge> Send(TNetzHW& netz, int edges, const std::atomic<int>& rises) {
    SystemClock().PrepareWorkerThread();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> gapUs(20'000, 40'000);  // the receiver is asleep by then
    std::vector<Edge> sent;
    for (int i = 0; i < edges; ++i) {
        SystemClock().SleepUntil(SystemClock().Now() + std::chrono::microseconds{gapUs(random)});
        const Clock::Time before = SystemClock().Now();
        netz.SetzeLeitung(true);
        sent.push_back({before, SystemClock().Now()});
        SystemClock().SleepUntil(SystemClock().Now() + 3ms);
        while (rises.load() <= i) {
            std::this_thread::sleep_for(1ms);
        }
        netz.SetzeLeitung(false);
    }
    return sent;
}

}  // namespace

StartErrors MeasureStartDetection(int edges) {
    const test::UniqueLine line;
    TNetzHW sender;
    TNetzHW receiver;
    sender.Oeffne(line.Device());
    receiver.Oeffne(line.Device());
    Seen seen;
    std::thread receiving([&] { Receive(receiver, edges, seen); });
    std::vector<Edge> sent = Send(sender, edges, seen.rises);
    receiving.join();
    std::vector<double> fromLine, fromWakeUp, window;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        fromLine.push_back(Micros(seen.fromLine[i] - sent[i].before));
        fromWakeUp.push_back(Micros(seen.fromWakeUp[i] - sent[i].before));
        window.push_back(Micros(sent[i].after - sent[i].before));
    }
    return {Summarise(fromLine), Summarise(fromWakeUp), Summarise(window)};
}

}  // namespace linkwart::bench
