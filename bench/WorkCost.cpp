#include "WorkCost.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <tuple>
#include <utility>

#include "LineName.h"
#include "Listener.h"
#include "ProcessCpu.h"

namespace linkwart::bench {
namespace {

using Seconds = std::chrono::duration<double>;

// Runs `work` and returns the process's processor time over it in % of one core.
template <typename Work>
double CpuPercent(Work work) {
    const double cpuBefore = ProcessCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    work();
    const Seconds wall = std::chrono::steady_clock::now() - wallBefore;
    return 100.0 * (ProcessCpuSeconds() - cpuBefore) / wall.count();
}

std::string Text(int characters) {
    std::string text;
    for (int i = 0; i < characters; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    return text;
}

// A sending station in a process of its own, so that this process's time is
// the receiver's; it starts when a byte arrives on `go`.
pid_t StartSendingProcess(const test::UniqueLine& line, const std::string& text, std::int32_t rate, int go) {
    const pid_t child = fork();
    if (child == 0) {
        char byte = 0;
        if (read(go, &byte, 1) == 1) {
            TNetzHW netz;
            netz.Oeffne(line.Device());
            test::SendAndWait(netz, text, rate, 3, 7);
        }
        _exit(0);
    }
    return child;
}

// A station with own address `eAdr` while another process sends `text` to
// address 3: its processor time, and how many frames it reported.
std::pair<double, int> StationBeside(const std::string& text, std::int32_t rate, std::uint8_t eAdr) {
    const test::UniqueLine line;
    int go[2];
    if (pipe(go) != 0) {
        return {0, 0};
    }
    const pid_t child = StartSendingProcess(line, text, rate, go[0]);
    TNetzHW netz;
    netz.Oeffne(line.Device());
    test::Listener listener(netz, rate, eAdr);
    const double percent = CpuPercent([&] {
        (void)!write(go[1], "g", 1);
        waitpid(child, nullptr, 0);
        // The sender ends with the last frame's gap; the receiver reports it by then.
        listener.WaitForFrames(eAdr == 3 ? text.size() : 0, std::chrono::seconds{1});
    });
    close(go[0]);
    close(go[1]);
    return {percent, static_cast<int>(listener.Texts().size())};
}

}  // namespace

WorkCost MeasureWorkCost(std::int32_t rate, int characters) {
    WorkCost cost;
    cost.characters = characters;
    const std::string text = Text(characters);
    {
        const test::UniqueLine line;
        TNetzHW netz;
        netz.Oeffne(line.Device());
        cost.sendingPercent = CpuPercent([&] { test::SendAndWait(netz, text, rate, 3, 7); });
    }
    std::tie(cost.receivingPercent, cost.received) = StationBeside(text, rate, 3);
    cost.listeningPercent = StationBeside(text, rate, 5).first;
    return cost;
}

}  // namespace linkwart::bench
