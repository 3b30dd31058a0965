#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "LinienQuelle.h"

namespace linkwart {

// A recording read from a VCD file by a worker of its own, so that a file
// of millions of changes never stops the window: the window takes the
// entries as they come, as from a live line. The worker keeps only a few
// batches ahead of the window, so that each look takes a bounded share of
// work and the window answers in between. Going away stops the worker
// after the batch it reads.
class TDateiQuelle : public TLinienQuelle {
public:
    explicit TDateiQuelle(std::string pfad);
    ~TDateiQuelle() override;

    // Waits at most `hoechstens` for the end of the file: a small one is
    // shown whole at once, a large one goes on loading (no waiting once the
    // worker is ahead of the window). True when read.
    bool WarteAufAnfang(std::chrono::milliseconds hoechstens);
    std::string Fehler() const override;
    std::optional<int> Laden() const override;

protected:
    void Nimmt() override;

private:
    void Lies();
    void Gegeben();

    std::string FPfad;
    std::atomic<std::int64_t> FGelesen{0};
    std::atomic<std::int64_t> FGroesse{0};
    mutable std::mutex FSperre;
    std::condition_variable FFertigMeldung;  // read to the end, or a batch more
    std::condition_variable FGenommenMeldung;
    std::atomic<bool> FAbbrechen{false};  // set under FSperre; the reader also looks while a FIFO is silent
    std::uint64_t FGegeben = 0;           // batches read
    std::uint64_t FGenommen = 0;          // of them, taken by the window
    bool FFertig = false;
    std::string FFehler;
    std::thread FArbeiter;  // last: starts once everything it uses exists
};

}  // namespace linkwart
