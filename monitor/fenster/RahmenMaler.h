#pragma once

#include <QPainter>
#include <optional>

#include "MonitorDaten.h"
#include "WellenMaler.h"
#include "Zeitachse.h"

namespace linkwart {

// The visible frames over the trace: a box per frame with its character, a
// coloured box per field, and the ideal receiver's sample points. Where a
// frame is narrower than a few columns, every column that holds frames is
// filled instead, red when one of them is damaged.
void MaleRahmen(QPainter& p, const TMonitorDaten& daten, const TZeitachse& achse, const TZeilen& zeilen,
                std::optional<std::size_t> markiert);

// Whether a field is where the frame failed.
bool FeldBeschaedigt(const TDekodierterRahmen& rahmen, TFeld feld);

}  // namespace linkwart
