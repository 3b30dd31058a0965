#pragma once

#include <QPainter>
#include <QRect>
#include <optional>

#include "MonitorDaten.h"
#include "Zeitachse.h"

namespace linkwart {

// The waveform's rows from top to bottom: the ruler, the frames with their
// characters, their fields, and the line's level.
struct TZeilen {
    QRect Lineal;
    QRect Rahmen;
    QRect Felder;
    QRect Spur;
};

TZeilen TeileEin(const QRect& flaeche);

// Where the trace row `spur` draws a level.
double PegelY(const QRect& spur, bool pegel);

// Draws what lies between the view's edges, and nothing else. `markiert`
// is the frame the user picked in the table.
void MaleWellenform(QPainter& p, const TMonitorDaten& daten, const TZeitachse& achse, const TZeilen& zeilen,
                    std::optional<std::size_t> markiert);

}  // namespace linkwart
