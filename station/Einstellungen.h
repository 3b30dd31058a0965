#pragma once

#include <optional>
#include <string>

#include "Einstellungsspeicher.h"
#include "Portquellen.h"

namespace linkwart {

// The fields of the window kept per port, as the user last had them there.
enum class TPortFeld { Baud, EigeneAdresse, ZielAdresse };

// What every window keeps of the user's settings, and which kept values it
// trusts again: the device chosen for each port, the rate and the two
// addresses per port, and "Kollisionen vermeiden". Each window saves a value
// when the user changes it; the store is its toolkit's or its system's.
class TEinstellungen {
public:
    explicit TEinstellungen(TEinstellungsspeicher& Speicher) : FSpeicher(Speicher) {}

    // Adds the saved choices to `Quellen`; before port 1 opens. A device
    // named on the command line or in the environment still comes first.
    void LadeGewaehlteGeraete(TPortQuellen& Quellen) const;
    // Saves `Geraet` as the choice for port `Nr` (1 or 2), for the next start.
    void SpeichereGewaehltesGeraet(int Nr, const std::string& Geraet);

    // The text last saved for `Feld` of port `Nr`, as typed; empty when none was.
    std::string GespeicherterWert(int Nr, TPortFeld Feld) const;
    // The same, only where it is a number the field can take again (a rate
    // also needs a bit time); a window brings back nothing else.
    std::optional<std::string> Portwert(int Nr, TPortFeld Feld) const;
    void SpeichereWert(int Nr, TPortFeld Feld, const std::string& Wert);

    // On until the user turns it off.
    bool KollisionenVermeiden() const;
    void SpeichereKollisionenVermeiden(bool An);

private:
    TEinstellungsspeicher& FSpeicher;
};

}  // namespace linkwart
