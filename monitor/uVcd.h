#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <fstream>
#include <string>

#include "mTAufzeichnung.h"

namespace linkwart {

enum class TZeiteinheit { Nanosekunde, Mikrosekunde };

// Writes a recording as a Value Change Dump (IEEE 1364) with one wire named
// "leitung": times count from the recording's first entry, a gap is the
// unknown level x, and the last time stamp is where the recording ends.
// In microseconds, changes closer than 1 µs fall together. A rate above 0
// is written into the header (uVcdBaud.h).
void SchreibeVcd(std::ostream& Ziel, const TAufzeichnung& Aufzeichnung,
                 TZeiteinheit Einheit = TZeiteinheit::Nanosekunde, const std::string& Leitung = "",
                 std::int32_t Baud = 0);

// Reads a Value Change Dump into `Ziel` (a recording that starts empty, or
// the hand-over to one): the 1-bit
// signal named "leitung", else the first 1-bit signal. Any time scale;
// times become nanoseconds from the file's zero; x and z become gaps.
// Returns "" or what is wrong, in German, with what the file said quoted
// short and with control characters escaped. The entries reach `Ziel` in
// batches; `NachJederGabe`, when given, is called after each, so that a
// reader may take them and let the recording forget them (memory stays
// bounded however long the file). No word may exceed 1024 characters.
std::string LiesVcd(std::istream& Quelle, TAblage& Ziel, const std::function<void()>& NachJederGabe = {});

// Opens `Pfad` for writing, truncated, without waiting: a FIFO that nobody
// reads fails at once (ENXIO, with its reason from DateiUrsache) rather than
// holding the program up in open(). Returns "" or the message that names
// the file.
std::string OeffneZumSchreiben(const std::string& Pfad, std::ofstream& Datei);

// The same for files; the messages name the file.
std::string SchreibeVcdDatei(const std::string& Pfad, const TAufzeichnung& Aufzeichnung,
                             TZeiteinheit Einheit = TZeiteinheit::Nanosekunde, const std::string& Leitung = "",
                             std::int32_t Baud = 0);
// Never waits for a FIFO's writer to appear.
std::string LiesVcdDatei(const std::string& Pfad, TAblage& Ziel, const std::function<void()>& NachJederGabe = {});

// How far a file was read: bytes read so far of its size (0 when the size
// is not known, as for a FIFO).
struct TFortschritt {
    std::int64_t Gelesen = 0;
    std::int64_t Groesse = 0;
};
// The same, telling after each batch how far it got, for a reader that shows
// it. Once `Abbruch` is set the file ends where it is, within a tenth of a
// second even while a FIFO's writer is silent.
std::string LiesVcdDatei(const std::string& Pfad, TAblage& Ziel, const std::function<void(TFortschritt)>& NachJederGabe,
                         const std::atomic<bool>* Abbruch = nullptr);

}  // namespace linkwart
