#pragma once

#include <QString>

#include "Einstellungen.h"
#include "Portquellen.h"

namespace linkwart {

// The user's settings as the Qt window keeps them: QSettings with
// organisation "Linkwart" and application "Linkwart3", per user. What is
// kept and when is TEinstellungen's.
TEinstellungsspeicher& QtEinstellungsspeicher();

// Adds the saved choices to `Quellen`; before port 1 opens.
void LadeGewaehlteGeraete(TPortQuellen& Quellen);

// Saves `Geraet` as the choice for port `Nr`, for the next start.
void SpeichereGewaehltesGeraet(int Nr, const QString& Geraet);

}  // namespace linkwart
