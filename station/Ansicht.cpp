/*
 * Puts a station's send state into label texts; a station that is not sending shows none, even
 * while texts wait.
 */
#include "Ansicht.h"

namespace linkwart {

std::string AktivText(const TSendestand& Stand) {
    if (!Stand.Sendet) {
        return {};
    }
    return Stand.Wartend == 0 ? "aktiv" : "aktiv, " + std::to_string(Stand.Wartend) + " warten";
}

std::string WiederholtText(const TSendestand& Stand) {
    return Stand.Wiederholt == 0 ? std::string()
                                 : " – nach Kollisionen neu gesendet: " + std::to_string(Stand.Wiederholt) + " Rahmen";
}

}  // namespace linkwart
