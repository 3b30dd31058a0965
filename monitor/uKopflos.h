#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace linkwart {

// The monitor without a window, for scripts. Each returns the program's exit
// status: 0 done, 1 a line or file failed (the reason went to `Meldungen`).

// Records `Leitung` for `Sekunden` (or until SIGINT/SIGTERM) and saves it as
// a Value Change Dump in `Datei`. The rate sets how often a serial port is read.
int NimmAuf(const std::string& Datei, double Sekunden, const std::string& Leitung, std::int32_t Baud,
            std::ostream& Meldungen);

// Decodes the recording in `Datei` at `Baud` (without one: the rate the
// recording names, else 100) and prints the frames as CSV.
int DekodiereDatei(const std::string& Datei, std::optional<std::int32_t> Baud, std::ostream& Aus,
                   std::ostream& Meldungen);

}  // namespace linkwart
