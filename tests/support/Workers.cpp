/*
 * Runs one sender or receiver worker to its end on a manual clock and hands back what it did. Each
 * run builds its own clock, line and TNetzHW, then finishes all setup before Resume starts the
 * worker. The line is owned elsewhere once it has gone into OpenerFor, so a raw pointer kept
 * beforehand serves to set hooks and to read the recording after the exit signal.
 */
#include "Workers.h"

#include <thread>

namespace linkwart::test {

SenderRun RunSender(const SenderSetup& setup) {
    ManualClock clock;
    auto line = std::make_unique<WaveLine>(clock, Waveform{});
    WaveLine* wave = line.get();
    TNetzHW netz(OpenerFor(std::move(line)));
    netz.Oeffne(kTestLine);
    // Calls up to this count are cut from the front of the recording below, so run.calls begins
    // with the first RTS call made after Oeffne.
    const std::size_t callsBefore = wave->Driven().size();  // the resting level Oeffne sets

    SenderRun run;
    PausingClock senderClock(clock, setup.lateWakeUp);
    auto* sender = new TSender(senderClock);
    sender->SetBaud(setup.baud);
    sender->SetZAdr(setup.zAdr);
    sender->SetEAdr(setup.eAdr);
    sender->SetNetz(&netz);
    sender->SetText(setup.text);
    sender->SetOnStart([&run] { run.events.push_back("start"); });
    sender->SetOnEnde([&run] { run.events.push_back("ende"); });
    if (setup.atCall) {
        wave->SetHook([sender, &setup](Clock::Time at) { setup.atCall(*sender, at); });
    }
    // Fetched before Resume because the worker frees itself when it ends: from then on the signal,
    // not the pointer, is what this thread may wait on.
    const auto exit = sender->ExitSignal();
    sender->Resume();
    exit->WaitFor(std::chrono::minutes{1});

    const Waveform driven = wave->Driven();
    run.calls.assign(driven.begin() + static_cast<std::ptrdiff_t>(callsBefore), driven.end());
    return run;
}

ReceiverRun RunReceiver(const ReceiverSetup& setup) {
    ManualClock clock;
    auto line = std::make_unique<WaveLine>(clock, setup.input);
    WaveLine* wave = line.get();
    TNetzHW netz(OpenerFor(std::move(line)));
    netz.Oeffne(kTestLine);

    wave->SetRecordsChanges(setup.changeTimes);

    ReceiverRun run;
    std::mutex textsMutex;
    PausingClock receiverClock(clock, setup.lateWakeUp);
    auto* receiver = new TEmpfaenger(receiverClock);
    receiver->SetBaud(setup.baud);
    receiver->SetEAdr(setup.eAdr);
    receiver->SetNetz(&netz);
    receiver->SetOnEmpfang([&](const std::string& text, const TEmpfangenerRahmen&, const TDekodierterRahmen&) {
        std::lock_guard<std::mutex> lock(textsMutex);
        run.texts.push_back(text);
    });
    if (setup.atWait) {
        wave->SetHook([receiver, &setup](Clock::Time at) { setup.atWait(*receiver, at); });
    }
    if (setup.pause) {
        wave->SetPause(*setup.pause);
    }
    const Clock::Time lastChange = setup.input.empty() ? Clock::Time{0} : setup.input.back().at;
    // Without setup.until, an input whose last change is at 2 s runs to 7 s, and an empty input
    // runs to 5 s.
    const Clock::Time until = setup.until.value_or(lastChange + 5s);

    const auto exit = receiver->ExitSignal();
    receiver->Resume();
    // This thread does not move the clock; it looks at it once per real millisecond while the
    // receiver's own waits push virtual time towards the limit.
    while (clock.Now() < until) {
        std::this_thread::sleep_for(1ms);
    }
    run.lateRejected = receiver->SpaetVerworfen();  // alive until it has seen Terminate
    receiver->Terminate();
    exit->WaitFor(std::chrono::minutes{1});

    run.reads = wave->ReadTimes();
    return run;
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& text : texts) {
        all += text;
    }
    return all;
}

}  // namespace linkwart::test
