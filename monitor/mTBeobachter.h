#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comm.h"

namespace linkwart {

// Watches a line without ever driving it, through the port contract a
// station reads its line by, opened to read only (OpenWatchPort): a virtual
// line "sim:NAME" as a watcher that takes no station's slot, or a serial
// device whose CTS input is read at an interval tied to the bit time (RTS
// and DTR stay cleared). Times are CLOCK_MONOTONIC nanoseconds.
//
// Threads: Lies and Warte on one thread; BrichWartenAb from any.
class TBeobachter {
public:
    // On failure returns nullptr and sets `Fehler` (errno).
    static std::unique_ptr<TBeobachter> Oeffne(const std::string& Leitung, std::int64_t BitzeitNs, int& Fehler);
    explicit TBeobachter(std::unique_ptr<ComPort> Port) : FPort(std::move(Port)) {}

    // Appends the entries seen since the last call. The first entry ever, and
    // the first after a loss, is the level the line had (a starting level),
    // every other one a change.
    ChangeRecord Lies(std::vector<TPegelwechsel>& Neue) { return FPort->ReadChanges(Neue); }

    // Returns when the line may have changed, or after `Hoechstens`.
    void Warte(std::chrono::nanoseconds Hoechstens) { FPort->WaitForInputChange(Hoechstens, Hoechstens); }
    // Makes a Warte in progress return soon.
    void BrichWartenAb() { FPort->CancelWait(); }

    // How exactly the times are known: 0 when the line recorded them itself,
    // else the interval between two reads.
    std::int64_t AufloesungNs() const { return FPort->ChangeTimeResolution().count(); }

private:
    std::unique_ptr<ComPort> FPort;
};

}  // namespace linkwart
