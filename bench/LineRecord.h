#pragma once

#include "VirtualLine.h"
#include "WaveLine.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace linkwart::bench {

// Every change of a virtual line while it runs, from a watcher that never
// drives. The line's ring holds its newest 4096 changes, fewer than a long
// run makes: the recorder reads it every `look` (20 ms: at most some 20
// changes at rate 1000, so a host pause of seconds still loses nothing) and
// counts what the ring overwrote before it got there. It sleeps between
// looks rather than waking on each change, so it costs the receiver and
// the sender beside it next to nothing.
class LineRecord {
public:
    explicit LineRecord(const std::string& lineName);
    ~LineRecord();
    LineRecord(const LineRecord&) = delete;
    LineRecord& operator=(const LineRecord&) = delete;

    // Ends the recording; what the line did from the start up to now.
    test::Waveform Stop();
    // Every change is in what Stop returned: the line could be watched and
    // the ring overwrote none before the recorder read it. Valid after Stop.
    bool Whole() const { return watcher_ != nullptr && lost_ == 0; }

private:
    void Look();

    std::unique_ptr<VirtualLineWatcher> watcher_;
    std::vector<TPegelwechsel> changes_;
    std::uint64_t lost_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace linkwart::bench
