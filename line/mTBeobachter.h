#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "uDekoder.h"

namespace linkwart {

// What one look at the line brought besides its changes.
struct TBeobachtet {
    std::uint64_t Verloren = 0;     // changes lost before this look: a gap lies before the new entries
    std::int64_t BekanntBisNs = 0;  // the line is known up to here
    int Fehler = 0;                 // the line stopped answering (errno); nothing more will come
};

// Watches a line without ever driving it: a virtual line "sim:NAME" as a
// watcher that takes no station's slot, or a serial device whose CTS input
// is read at an interval tied to the bit time (RTS and DTR stay cleared).
// Times are CLOCK_MONOTONIC nanoseconds.
//
// Threads: Lies and Warte on one thread; BrichWartenAb from any.
class TBeobachter {
public:
    // On failure returns nullptr and sets `Fehler` (errno).
    static std::unique_ptr<TBeobachter> Oeffne(const std::string& Leitung, std::int64_t BitzeitNs, int& Fehler);
    virtual ~TBeobachter() = default;

    // Appends the entries seen since the last call. The first entry ever, and
    // the first after a loss, is the level the line had (a starting level),
    // every other one a change.
    virtual TBeobachtet Lies(std::vector<TPegelwechsel>& Neue) = 0;

    // Returns when the line may have changed, or after `Hoechstens`.
    virtual void Warte(std::chrono::nanoseconds Hoechstens) = 0;
    // Makes a Warte in progress return soon.
    virtual void BrichWartenAb() = 0;

    // How exactly the times are known: 0 when the line recorded them itself,
    // else the interval between two reads.
    virtual std::int64_t AufloesungNs() const = 0;
};

}  // namespace linkwart
