#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace linkwart {

// The rate a recording was made at, as the monitor writes it into the VCD
// header ("$comment Baud 100 $end"), so that decoding it needs no --baud.
std::string BaudKommentar(std::int32_t Baud);

// What a VCD header says after "$comment Baud" (reads no further than
// $enddefinitions), and the rate in it where its bit time is whole
// milliseconds of at least 1.
struct TBaudKommentar {
    std::optional<std::string> Text;
    std::optional<std::int32_t> Baud;
};
TBaudKommentar LiesBaudKommentar(std::istream& Quelle);

// The rate whose bit time the lengths of a line's levels are whole multiples
// of: the longest bit time that explains nine in ten of them (shorter than
// a quarter of it: glitches; longer than a frame: rest). Empty where no
// rate fits or the line moved too little to tell.
std::optional<std::int32_t> SchaetzeBaud(const std::vector<std::int64_t>& DauernNs);

// The rate to decode a recording at, and why, in German for the user: the
// one given (--baud, the window's choice), else its $comment Baud, else
// one estimated from its edges. Empty rate: none fits; `Warum` says so.
struct TRatenwahl {
    std::optional<std::int32_t> Baud;
    std::string Warum;
};
TRatenwahl WaehleBaud(const std::string& Pfad, std::optional<std::int32_t> Gegeben, const char* GegebenDurch);

}  // namespace linkwart
