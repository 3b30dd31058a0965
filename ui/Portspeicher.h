#pragma once

#include <QString>

#include "Portquellen.h"

namespace linkwart {

// The device the user chose for each port, kept per user (QSettings) from
// one start to the next.

// Adds the saved choices to `Quellen`; before port 1 opens.
void LadeGewaehlteGeraete(TPortQuellen& Quellen);

// Saves `Geraet` as the choice for port `Nr`, for the next start.
void SpeichereGewaehltesGeraet(int Nr, const QString& Geraet);

// The fields of the window kept per port, as the user last had them there.
enum class TPortFeld { Baud, EigeneAdresse, ZielAdresse };

// The text last saved for `Feld` of port `Nr`; empty when none was.
QString GespeicherterWert(int Nr, TPortFeld Feld);
void SpeichereWert(int Nr, TPortFeld Feld, const QString& Wert);

}  // namespace linkwart
