/*
 * A thread collects the line's changes at intervals, holding the mutex except while it waits; Stop
 * ends it and converts them. Without a watcher no thread starts and the record is empty.
 */
#include "LineRecord.h"

#include <chrono>

namespace linkwart::bench {

namespace {
constexpr std::chrono::milliseconds kLook{20};
}  // namespace

LineRecord::LineRecord(const std::string& lineName) {
    int error = 0;
    watcher_ = VirtualLineWatcher::Open(lineName, error);
    if (watcher_) {
        thread_ = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            while (!wake_.wait_for(lock, kLook, [this] { return stop_; })) {
                Look();
            }
        });
    }
}

LineRecord::~LineRecord() { Stop(); }

void LineRecord::Look() { lost_ += watcher_->ReadChanges(changes_); }

test::Waveform LineRecord::Stop() {
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
        // Fetches what came after the thread's last look; joined first, so nothing else touches
        // changes_. A second Stop skips this and returns the same record.
        Look();
    }
    test::Waveform wave;
    for (const TPegelwechsel& change : changes_) {
        wave.push_back({std::chrono::nanoseconds{change.ZeitNs}, change.Pegel});
    }
    return wave;
}

}  // namespace linkwart::bench
