// Measures what the tests deliberately do not assert: how close to their
// deadlines the workers wake, how fast a receiver notices a start bit on the
// virtual line, what an idle receiver costs, and how many characters survive
// a real-time transfer. Run: build/bench/line_bench [seconds-per-part]
#include "Clock.h"
#include "Timing.h"
#include "VirtualLine.h"
#include "mTEmpfaenger.h"
#include "mTSender.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace linkwart {
namespace {

using namespace std::chrono_literals;
using Micros = std::chrono::duration<double, std::micro>;

// Takes the samples by value, so sorting leaves the caller's vector in its order of arrival. At
// least one sample is required, because size() - 1 would wrap round at zero.
void Report(const char* what, std::vector<Clock::Time> samples) {
    std::sort(samples.begin(), samples.end());
    auto at = [&samples](double q) {
        // The index is cut down to a whole number, with no interpolation: of 2000 samples, p99 is
        // 0.99 * 1999 = 1979.01, so element 1979 of the sorted vector, and 1.0 gives the last one,
        // the maximum.
        return Micros(samples[static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1))]).count();
    };
    std::printf("%-44s n=%-6zu median %8.1f us   p99 %8.1f us   max %8.1f us\n", what, samples.size(), at(0.5),
                at(0.99), at(1.0));
}

// Lateness of 1 ms absolute-deadline sleeps on a worker-prepared thread.
void WakeUpLateness(int count) {
    // Filled by the worker and read after join(), so it needs no lock.
    std::vector<Clock::Time> late;
    std::thread worker([&] {
        Clock& clock = SystemClock();
        clock.PrepareWorkerThread();
        Clock::Time deadline = clock.Now();
        for (int i = 0; i < count; ++i) {
            // Counted on from the previous deadline and not from the time of waking, so one late
            // wake-up does not move the whole schedule. After a wake-up more than 1 ms late the
            // next deadline has already passed, and that sample is late too.
            deadline += 1ms;
            clock.SleepUntil(deadline);
            late.push_back(clock.Now() - deadline);
        }
    });
    worker.join();
    Report("wake-up lateness (1 ms deadlines)", late);
}

// The process id keeps two runs at the same time off each other's lines; `part` does so for the
// measurements within one run.
std::string LineName(const char* part) { return "lwbench-" + std::to_string(getpid()) + "-" + part; }

// From one station setting RTS to another noticing CTS, as a receiver waits.
void StartDetection(int count) {
    const std::string name = LineName("start");
    PortHandle talker = OpenVirtualLine(name).port;
    PortHandle listener = OpenVirtualLine(name).port;
    std::atomic<Clock::Time::rep> raisedAt{0};
    std::atomic<bool> ready{false};
    std::vector<Clock::Time> delays;
    std::thread receiver([&] {
        SystemClock().PrepareWorkerThread();
        for (int i = 0; i < count; ++i) {
            std::uint32_t status = 0;
            // Announced after the previous round has seen CTS fall, so the talker cannot raise RTS
            // for a round the receiver has not begun. The talker's exchange(false) uses the flag
            // up, one raise for each announcement.
            ready.store(true);
            // The comma reads the level afresh before each test, so a wait that returns without a
            // change merely leads to another look.
            while (listener->GetCommModemStatus(status), (status & MS_CTS_ON) == 0) {
                listener->WaitForInputChange(20ms);
            }
            delays.push_back(SystemClock().Now() - Clock::Time{raisedAt.load()});
            // Without waiting for the fall, the next round would take the same raised level for a
            // new start.
            while (listener->GetCommModemStatus(status), (status & MS_CTS_ON) != 0) {
                listener->WaitForInputChange(20ms);
            }
        }
    });
    for (int i = 0; i < count; ++i) {
        while (!ready.exchange(false)) {
            std::this_thread::sleep_for(100us);
        }
        std::this_thread::sleep_for(2ms);  // let the receiver fall asleep
        // Stored before RTS is raised, so a receiver that sees CTS finds this round's stamp. The
        // delay therefore includes the talker's own call.
        raisedAt.store(SystemClock().Now().count());
        talker->EscapeCommFunction(SETRTS);
        std::this_thread::sleep_for(2ms);
        talker->EscapeCommFunction(CLRRTS);
    }
    receiver.join();
    shm_unlink(("/linkwart-" + name).c_str());
    Report("start detection on the virtual line", delays);
}

// User and system time of the calling thread alone, so both readings must be taken on the thread
// being measured.
double ThreadCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Processor time of a receiver thread on an idle virtual line.
void IdleCost(std::chrono::seconds duration) {
    const std::string name = LineName("idle");
    PortHandle listener = OpenVirtualLine(name).port;
    double used = 0;
    std::thread receiver([&] {
        const auto end = std::chrono::steady_clock::now() + duration;
        const double before = ThreadCpuSeconds();
        std::uint32_t status = 0;
        while (std::chrono::steady_clock::now() < end) {
            listener->GetCommModemStatus(status);
            listener->WaitForInputChange(TEmpfaenger::kRuhepause);
        }
        used = ThreadCpuSeconds() - before;
    });
    receiver.join();
    shm_unlink(("/linkwart-" + name).c_str());
    // Processor seconds over elapsed seconds: 0.01 s used in 2 s prints 0.50 %.
    std::printf("%-44s %.2f %% of a core\n", "idle receiver", 100.0 * used / static_cast<double>(duration.count()));
}

// A text from a sender to a receiver on one virtual line, in real time.
void Transfer(std::int32_t rate, const std::string& text) {
    const std::string name = LineName("transfer");
    // Set before both stations open port 1, which puts them on the same line.
    setenv("LINKWART_COM1", ("sim:" + name).c_str(), 1);
    TNetzHW sendNetz;
    TNetzHW receiveNetz;
    sendNetz.Oeffne(1);
    receiveNetz.Oeffne(1);

    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> texts;
    auto* receiver = new TEmpfaenger;
    receiver->SetBaud(rate);
    receiver->SetEAdr(3);
    receiver->SetNetz(&receiveNetz);
    // The callback refers to locals of this function, so the receiver has to end before they go.
    // The lock covers `texts` against the waiting main thread.
    receiver->SetOnEmpfang([&, receiver] {
        std::lock_guard<std::mutex> lock(mutex);
        texts.push_back(receiver->GetText());
        arrived.notify_all();
    });
    const auto receiverExit = receiver->ExitSignal();
    receiver->Resume();

    auto* sender = new TSender;
    sender->SetBaud(rate);
    sender->SetZAdr(3);
    sender->SetEAdr(3);
    sender->SetNetz(&sendNetz);
    sender->SetText(text);
    // Fetched before Resume, so that nothing touches the sender object once it runs.
    const auto senderExit = sender->ExitSignal();
    sender->Resume();
    senderExit->WaitFor(10min);
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Frames that never arrive would leave the count short, so the wait gives up after 2 s.
        // Texts already there when it begins count as well.
        arrived.wait_for(lock, 2s, [&] { return texts.size() >= text.size(); });
    }
    receiver->Terminate();
    receiverExit->WaitFor(10s);
    shm_unlink(("/linkwart-" + name).c_str());

    std::size_t intact = 0;
    for (std::size_t i = 0; i < std::min(texts.size(), text.size()); ++i) {
        // Compared by position: if "abc" arrives as "a", "c", one character counts as intact,
        // since "c" stands where "b" was sent.
        intact += texts[i] == std::string(1, text[i]) ? 1 : 0;
    }
    std::printf("transfer at rate %-5d %zu of %zu characters intact, %zu frames seen\n", rate, intact,
                text.size(), texts.size());
}

}  // namespace
}  // namespace linkwart

int main(int argc, char** argv) {
    using namespace linkwart;
    // atoi gives 0 for text that is no number, and max lifts that to 1, which keeps the sample
    // counts and the divisor in IdleCost above zero.
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
    timeBeginPeriod(1);
    WakeUpLateness(seconds * 1000);
    StartDetection(seconds * 100);
    IdleCost(std::chrono::seconds{seconds});
    const std::string text =
        "We arrived here at nine o'clock this morning. All well. Thank \r\n"
        "God, the cable is laid, and is in perfect working order.\r\n";
    for (const std::int32_t rate : {1000, 500, 250}) {
        Transfer(rate, text);
    }
    timeEndPeriod(1);
    return 0;
}
