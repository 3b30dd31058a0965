#pragma once

#include "Comm.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <shared_mutex>

namespace linkwart {

// The line as two levels: RTS of the open port drives it, CTS reads it.
// One instance serves the whole run and is shared by three threads:
//
// - SetzeLeitung: the sender thread, once per bit (and Oeffne).
// - LiesLeitung, WarteAufAenderung: the receiver thread.
// - Oeffne, Schliesse: the main thread, on a port change.
//
// Line operations share a lock that a port change takes exclusively, so a
// line operation never reaches a descriptor that was closed and reused; it
// acts on the old port or the new one, or on none.
class TNetzHW {
public:
    // `opener` turns "COM<N>" into a port; tests pass their own lines.
    explicit TNetzHW(PortOpener opener = CreateFileA);
    virtual ~TNetzHW();

    TNetzHW(const TNetzHW&) = delete;
    TNetzHW& operator=(const TNetzHW&) = delete;

    // true drives 1 (RTS set), false drives 0. Without a port: nothing.
    virtual void SetzeLeitung(bool Wert);

    // Opens port COM<Nr>, lets the line rest at 0 and clears DTR. A failure
    // is shown as "Fehler: <errno>" and leaves the driver without a port.
    // A port still held is closed first.
    virtual void Oeffne(std::uint8_t Nr);

    // Closes the port; without one, nothing happens.
    virtual void Schliesse();

    // true while CTS is on. Without a port, or when the status cannot be
    // read, the line counts as at rest (false), so no frame is invented.
    virtual bool LiesLeitung();

    // The yield between two reads of an idle line: returns when the input
    // may have changed since the last LiesLeitung, or after `hoechstens`.
    // Without a port it sleeps `hoechstens`.
    void WarteAufAenderung(std::chrono::nanoseconds hoechstens);

private:
    PortOpener opener_;
    mutable std::shared_mutex portMutex_;
    // Shared so that a wait in progress keeps its port alive across a port
    // change without holding the lock that the change needs.
    std::shared_ptr<ComPort> FPort;
};

}  // namespace linkwart
