#pragma once

#include <QString>

namespace linkwart {

// The device the user chose for each port, kept per user (QSettings) from
// one start to the next.

// Hands the saved choices to the ports; before port 1 opens.
void LadeGewaehlteGeraete();

// Saves `Geraet` for port `Nr` and uses it from the next opening on.
void SpeichereGewaehltesGeraet(int Nr, const QString& Geraet);

// The fields of the window kept per port, as the user last had them there.
enum class TPortFeld { Baud, EigeneAdresse, ZielAdresse };

// The text last saved for `Feld` of port `Nr`; empty when none was.
QString GespeicherterWert(int Nr, TPortFeld Feld);
void SpeichereWert(int Nr, TPortFeld Feld, const QString& Wert);

}  // namespace linkwart
