/*
 * Runs one transfer between a station process and a receiver in this process, and gathers what
 * both ends and the line's record saw into a single result.
 */
#include "Transfer.h"

#include "LineRecord.h"
#include "Receivers.h"
#include "SampleText.h"
#include "uRahmen.h"

#include <cstdio>
#include <thread>

namespace linkwart::bench {

TransferRun RunTransfer(Design design, std::int32_t rate, int count, const std::string& line,
                        const std::string& workDir) {
    TransferRun run{design, rate, BenchText(count), {}, {}, false, {}, {}};
    TimedNet net(line);
    LineRecord record(line);
    const std::unique_ptr<Receiver> receiver = StartReceiver(design, net, rate);
    const std::string edgesFile = workDir + "/" + line + ".edges";
    // Started last, so that record and receiver are ready for the first frame. StationSucceeded
    // then blocks until the process has ended, after which its edges file is complete and can be
    // read and removed.
    const pid_t station = StartStation({design, rate, count, line, edgesFile});
    run.ok = StationSucceeded(station);
    // The last frame is decided 22.5 bit times after its start; a late
    // receiver gets a few frames' time more.
    std::this_thread::sleep_for(std::chrono::milliseconds{3 * kZeichenBits * Bitzeit(rate).value_or(1) + 50});
    receiver->Stop();
    run.received = receiver->Received();
    run.rules = receiver->Rules();
    test::Waveform wave = record.Stop();
    if (record.Whole()) {
        run.line = std::move(wave);
    }
    run.sent = ReadEdges(edgesFile);
    std::remove(edgesFile.c_str());
    return run;
}

}  // namespace linkwart::bench
