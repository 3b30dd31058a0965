/*
 * Both sides of the sending process: StartStation launches this program again, RunStation does the
 * sending there, and the parent reads the result back. The job travels as command-line arguments,
 * the edge times return through a text file. The parent must call StationSucceeded before
 * ReadEdges, since the file is written only after the last frame.
 */
#include "Station.h"

#include "Literal.h"
#include "SampleText.h"
#include "TimedNet.h"
#include "mTSender.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <thread>

extern char** environ;

namespace linkwart::bench {
namespace {

void SendOurs(TimedNet& net, const StationJob& job) {
    auto* sender = new TSender(WorkerClock(job.design));
    sender->SetBaud(job.rate);
    sender->SetZAdr(kReceiverAdr);
    sender->SetEAdr(kSenderAdr);
    sender->SetNetz(&net);
    sender->SetText(BenchText(job.count));
    // Taken before Resume, so that nothing here touches the sender once it runs.
    const auto exit = sender->ExitSignal();
    sender->Resume();
    exit->WaitFor(std::chrono::hours{1});
}

// A plain thread: the straightforward design asks for no special priority.
void SendLiteral(TimedNet& net, const StationJob& job) {
    std::thread sender([&] { LiteralSend(net, BenchText(job.count), job.rate, kReceiverAdr, kSenderAdr); });
    sender.join();
}

// One line per call, clock ticks then processor, and a last line starting with the word "end",
// which ReadEdges looks for.
void WriteEdges(const std::string& file, const std::vector<LineWrite>& writes, Clock::Time end) {
    std::ofstream out(file);
    for (const LineWrite& w : writes) {
        out << w.at.count() << ' ' << w.cpu << '\n';
    }
    out << "end " << end.count() << '\n';
}

}  // namespace

int RunStation(int argc, char** argv) {
    if (argc != 7) {
        return 2;
    }
    const StationJob job{DesignNamed(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), argv[5], argv[6]};
    TimedNet net(job.line);
    // Room for 22 calls a frame plus 8, so 100 frames reserve 2208 entries and the list need not
    // grow while edges are timed.
    net.ReserveWrites(static_cast<std::size_t>(job.count) * 22 + 8);
    if (job.design == Design::Literal) {
        SendLiteral(net, job);
    } else {
        SendOurs(net, job);
    }
    WriteEdges(job.edgesFile, net.Writes(), SystemClock().Now());
    return 0;
}

pid_t StartStation(const StationJob& job) {
    const std::string rate = std::to_string(job.rate);
    const std::string count = std::to_string(job.count);
    // The order must match the argv indices in RunStation, and the null pointer ends the list.
    const char* args[] = {"/proc/self/exe", "station",        Name(job.design),      rate.c_str(),
                          count.c_str(),    job.line.c_str(), job.edgesFile.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, const_cast<char**>(args), environ) != 0) {
        return -1;
    }
    return pid;
}

bool StationSucceeded(pid_t station) {
    int status = 0;
    // The check for a positive pid turns a failed start (-1) into false; waitpid would take -1 as
    // any child. A pid can be asked about only once, as waiting reaps it.
    return station > 0 && waitpid(station, &status, 0) == station && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file that can't be opened yields no writes and an end time of zero.
StationEdges ReadEdges(const std::string& file) {
    StationEdges edges;
    std::ifstream in(file);
    std::string word;
    while (in >> word) {
        if (word == "end") {
            long long end = 0;
            in >> end;
            edges.end = Clock::Time{end};
        } else {
            int cpu = -1;
            in >> cpu;
            edges.writes.push_back({Clock::Time{std::stoll(word)}, cpu});
        }
    }
    return edges;
}

}  // namespace linkwart::bench
