/*
 * Computes new time axes from old ones by value, leaving it to the caller to store the result.
 */
#include "Zeitachse.h"

#include <algorithm>

namespace linkwart {

TZeitachse Gezoomt(TZeitachse achse, double faktor, double x) {
    const double fest = achse.ZuZeit(x);
    achse.NsProPixel = std::clamp(achse.NsProPixel * faktor, kFeinsteNsProPixel, kGroebsteNsProPixel);
    // Uses the scale after clamping, so a zoom at either limit leaves the view where it was.
    achse.VonNs = fest - x * achse.NsProPixel;
    return achse;
}

TZeitachse Verschoben(TZeitachse achse, double pixel) {
    achse.VonNs += pixel * achse.NsProPixel;
    return achse;
}

TZeitachse Passend(std::int64_t vonNs, std::int64_t bisNs, int breite) {
    const double dauer = std::max<double>(static_cast<double>(bisNs - vonNs), 1.0);
    // For 0 to 1,000,000 ns on 1040 columns the margin is 20,000, the scale 1000 ns per column and
    // the left edge -20,000.
    const double rand = dauer * 0.02;
    TZeitachse achse;
    achse.NsProPixel = std::clamp((dauer + 2 * rand) / std::max(breite, 1), kFeinsteNsProPixel, kGroebsteNsProPixel);
    achse.VonNs = static_cast<double>(vonNs) - rand;
    return achse;
}

TZeitachse AmEnde(TZeitachse achse, std::int64_t endeNs, int breite) {
    achse.VonNs = static_cast<double>(endeNs) - breite * achse.NsProPixel;
    return achse;
}

}  // namespace linkwart
