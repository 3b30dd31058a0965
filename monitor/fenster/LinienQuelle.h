#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "MonitorDaten.h"
#include "mTAufzeichnung.h"

namespace linkwart {

// Where the window's data comes from: a line's recording worker (live) or a
// file's reader hands its entries over, and the window takes them into its
// recording on its main thread, never waiting for the line.
class TLinienQuelle {
public:
    // `aufloesungNs`: how exactly the times are known, 0 when every change
    // carries its own time, else the sampling interval.
    TLinienQuelle(bool live, std::int64_t aufloesungNs) : FLive(live), FAufloesungNs(aufloesungNs) {}
    virtual ~TLinienQuelle() = default;
    TLinienQuelle(const TLinienQuelle&) = delete;
    TLinienQuelle& operator=(const TLinienQuelle&) = delete;

    // Moves what was recorded since the last call into `ziel`, gaps included.
    void Hole(TMonitorDaten& ziel);

    // Where the worker lays down what it reads.
    TUebergabe& Uebergabe() { return FUebergabe; }
    bool Live() const { return FLive; }
    std::int64_t AufloesungNs() const { return FAufloesungNs; }
    // Empty while all is well, else what went wrong with the line (German).
    virtual std::string Fehler() const { return {}; }
    // While a file is still being read: how much of it in percent, -1 when
    // its size is not known; nothing once it is read (and for a line).
    virtual std::optional<int> Laden() const { return std::nullopt; }

protected:
    // Told just before the window takes everything recorded so far.
    virtual void Nimmt() {}

private:
    TUebergabe FUebergabe;
    bool FLive;
    std::int64_t FAufloesungNs;
};

}  // namespace linkwart
