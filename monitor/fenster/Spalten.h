#pragma once

#include <cstdint>
#include <vector>

#include "Zeitachse.h"
#include "mTAufzeichnung.h"

namespace linkwart {

// What the line did inside one pixel column of the waveform.
struct TSpalte {
    bool Daten = false;         // the column lies (partly) inside what was recorded
    bool PegelVor = false;      // the level at the column's left edge
    bool PegelNach = false;     // the level at its right edge
    std::uint32_t Wechsel = 0;  // entries inside the column; 2 or more draw a band
};

// One entry per column of a view `breite` columns wide. Costs two binary
// searches per column, whatever the number of changes behind it, so that an
// hour of a busy line redraws as fast as a second of it.
std::vector<TSpalte> Spalten(const TAufzeichnung& spur, const TZeitachse& achse, int breite);

}  // namespace linkwart
