/*
 * Reduces a trace to one summary per pixel column in a single pass from left to right, handing the
 * level and the entry index from each column to the next.
 */
#include "Spalten.h"

#include <algorithm>
#include <cmath>

namespace linkwart {
namespace {

std::int64_t Ganzzahlig(double ns) { return static_cast<std::int64_t>(std::ceil(std::clamp(ns, -9e18, 9e18))); }

}  // namespace

std::vector<TSpalte> Spalten(const TAufzeichnung& spur, const TZeitachse& achse, int breite) {
    std::vector<TSpalte> spalten(static_cast<std::size_t>(std::max(breite, 0)));
    if (spur.Leer()) {
        return spalten;
    }
    const auto& wechsel = spur.Wechsel();
    std::size_t i = spur.ErsterAb(Ganzzahlig(achse.ZuZeit(0)));
    // The level on entering the view is that of the last entry before it, if there is one.
    bool pegel = i == 0 ? wechsel.front().Pegel : wechsel[i - 1].Pegel;
    for (int x = 0; x < breite; ++x) {
        const std::int64_t von = Ganzzahlig(achse.ZuZeit(x));
        const std::int64_t bis = Ganzzahlig(achse.ZuZeit(x + 1));
        const std::size_t j = spur.ErsterAb(bis, i);
        TSpalte& spalte = spalten[static_cast<std::size_t>(x)];
        spalte.Daten = bis > spur.AnfangNs() && von <= spur.EndeNs();
        spalte.PegelVor = pegel;
        spalte.Wechsel = static_cast<std::uint32_t>(std::min<std::size_t>(j - i, UINT32_MAX));
        if (j > i) {
            pegel = wechsel[j - 1].Pegel;
        }
        spalte.PegelNach = pegel;
        i = j;
    }
    return spalten;
}

}  // namespace linkwart
