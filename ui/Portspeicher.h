#pragma once

#include <QString>

namespace linkwart {

// The device the user chose for each port, kept per user (QSettings) from
// one start to the next.

// Hands the saved choices to the ports; before port 1 opens.
void LadeGewaehlteGeraete();

// Saves `Geraet` for port `Nr` and uses it from the next opening on.
void SpeichereGewaehltesGeraet(int Nr, const QString& Geraet);

}  // namespace linkwart
