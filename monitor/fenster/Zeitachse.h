#pragma once

#include <cstdint>

namespace linkwart {

// Which stretch of time the waveform shows: the moment at its left edge and
// how many nanoseconds one pixel column covers. Doubles, so that zooming in
// to single nanoseconds and out to an hour stays smooth.
struct TZeitachse {
    double VonNs = 0;
    double NsProPixel = 1e6;

    double ZuPixel(double zeitNs) const { return (zeitNs - VonNs) / NsProPixel; }
    double ZuZeit(double pixel) const { return VonNs + pixel * NsProPixel; }
    double BisNs(int breite) const { return ZuZeit(breite); }
};

// The finest and coarsest scales offered: a tenth of a microsecond and a
// minute per pixel column.
inline constexpr double kFeinsteNsProPixel = 100;
inline constexpr double kGroebsteNsProPixel = 60e9;

// Zooms by `faktor` (above 1 shows more time) so that the moment under
// pixel column `x` stays under it.
TZeitachse Gezoomt(TZeitachse achse, double faktor, double x);

// Shifts the view by `pixel` columns (positive: later).
TZeitachse Verschoben(TZeitachse achse, double pixel);

// Shows [vonNs, bisNs] across `breite` columns, with a small margin each side.
TZeitachse Passend(std::int64_t vonNs, std::int64_t bisNs, int breite);

// Shows the newest data at the right edge, keeping the scale.
TZeitachse AmEnde(TZeitachse achse, std::int64_t endeNs, int breite);

}  // namespace linkwart
