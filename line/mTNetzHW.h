#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>

#include "Comm.h"

namespace linkwart {

// Called at most once per opened port, on the thread whose line operation
// failed, with the system's error number: the port stopped answering (an
// adapter pulled out, a virtual line that was taken away).
using TLeitungsfehler = std::function<void(int Fehler)>;

// The line as two levels: RTS of the open port drives it, CTS reads it.
// One instance serves the whole run and is shared by three threads:
//
// - SetzeLeitung: the sender thread, once per bit (and Oeffne).
// - HoereLeitung: the sender thread, when it listens before and while sending.
// - LiesLeitung, LiesWechsel, WarteAufAenderung, ZeitDesPegels: the receiver thread.
// - Oeffne, Schliesse, SetOnFehler: the main thread.
//
// Line operations share a lock that a port change takes exclusively, so a
// line operation never reaches a descriptor that was closed and reused; it
// acts on the old port or the new one, or on none. The driver reports facts
// (error numbers); what the user reads is built by the window.
class TNetzHW {
public:
    // `opener` turns a device into a port; tests pass their own lines.
    explicit TNetzHW(PortOpener opener = OpenPort);
    virtual ~TNetzHW();

    TNetzHW(const TNetzHW&) = delete;
    TNetzHW& operator=(const TNetzHW&) = delete;

    // true drives 1 (RTS set), false drives 0. Without a port: nothing.
    virtual void SetzeLeitung(bool Wert);

    // Opens `Geraet` ("sim:NAME" or a serial device path, as the caller
    // decided it for the port), lets the line rest at 0 and clears DTR.
    // Returns 0, or the system's error number when it cannot be opened; the
    // driver then holds no port. A port still held is closed first.
    virtual int Oeffne(const std::string& Geraet);

    // Closes the port; without one, nothing happens. A wait in progress on
    // the port ends first, so the device is closed when this returns.
    virtual void Schliesse();

    // true while CTS is on. Without a port, or when the status cannot be
    // read, the line counts as at rest (false), so no frame is invented.
    virtual bool LiesLeitung();

    // The sender's look at the line, which leaves the receiver's reads and
    // waits undisturbed: true while CTS is on. `seit` tells when that level
    // began where the port records its changes, else it stays empty. Without
    // a port, or when the status cannot be read, the line is at rest.
    virtual bool HoereLeitung(std::optional<std::chrono::nanoseconds>& seit);

    // The yield between two reads of an idle line: returns when the input
    // may have changed since the last LiesLeitung, or after `hoechstens`.
    // A port that must be polled looks every `abfrage`. Without a port it
    // sleeps `hoechstens`.
    void WarteAufAenderung(std::chrono::nanoseconds hoechstens, std::chrono::nanoseconds abfrage);

    // Appends the input's changes since the last call, oldest first, from
    // the port's record of them (see ComPort::ReadChanges): the first entry
    // after a port was opened, and the first after a loss, is a starting
    // level, and `lost` is then at least 1. Without a port: nothing,
    // and the line counts as at rest.
    ChangeRecord LiesWechsel(std::vector<TPegelwechsel>& Neue);

    // The open port keeps a record of its changes that may be read seldom;
    // else LiesWechsel must be called often enough to date them.
    bool ZeichnetAuf();

    // When the level the last LiesLeitung read began (CLOCK_MONOTONIC), where
    // the port records its changes; empty otherwise.
    std::optional<std::chrono::nanoseconds> ZeitDesPegels();

    // Set before the workers start.
    void SetOnFehler(TLeitungsfehler Wert) { FOnFehler = std::move(Wert); }

    // Counts the ports opened so far. Read inside OnFehler, it names the
    // port the report is about: a report that reaches the user after a port
    // change can be told from one about the port open now.
    unsigned Oeffnung() const { return FOeffnung.load(); }

    // LiesWechsel has read the port opened last: a receiver took it up.
    bool NeuerPortGelesen() const { return FGelesen.load() == FOeffnung.load(); }

private:
    void LasseLos(std::shared_ptr<ComPort> closing);

    // Reports a failed line operation of `port`, once per port.
    void MeldeFehler(const ComPort* port, int fehler);

    PortOpener opener_;
    mutable std::shared_mutex portMutex_;
    // Shared so that a wait in progress keeps its port alive across a port
    // change without holding the lock that the change needs.
    std::shared_ptr<ComPort> FPort;
    TLeitungsfehler FOnFehler;
    // Changes only under the exclusive lock, so it stands still while a line
    // operation (and with it OnFehler) holds the shared one.
    std::atomic<unsigned> FOeffnung{0};
    std::atomic<const ComPort*> FGemeldet{nullptr};
    // The opening LiesWechsel last read from: written by the receiver thread only.
    std::atomic<unsigned> FGelesen{0};
};

}  // namespace linkwart
