#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Dialogs.h"
#include "TStation.h"

namespace linkwart {

// What a view keeps of what its station last reported.
struct TSendestand {
    bool Sendet = false;           // a text goes out
    std::size_t Wartend = 0;       // texts waiting behind it
    std::uint32_t Wiederholt = 0;  // frames sent again after giving way
};

// What the "aktiv" label shows: nothing, "aktiv", or "aktiv, <n> warten".
std::string AktivText(const TSendestand& Stand);

// What the status line adds once frames went out again: empty before.
std::string WiederholtText(const TSendestand& Stand);

// A station's notifications wired to a view's targets, the same for every
// window: `View` has EmpfangAnzeigen(text), SenderAktiv(), SenderFertig(Ende),
// ZeigeAktiv(), ZeigeStatuszeile() and LeitungGestoert(Fehler), and keeps
// `stand`, which is set before each target runs.
template <class View>
TStationsMeldungen MeldungenFuer(View& Ansicht, TSendestand& Stand) {
    TStationsMeldungen meldungen;
    meldungen.Empfang = [&Ansicht](const std::string& Text) { Ansicht.EmpfangAnzeigen(Text); };
    meldungen.SenderAktiv = [&Ansicht, &Stand](std::size_t Wartend) {
        Stand.Wartend = Wartend;
        Ansicht.SenderAktiv();
    };
    meldungen.SenderFertig = [&Ansicht, &Stand](TSendeEnde Ende, std::size_t Wartend) {
        Stand.Wartend = Wartend;
        Ansicht.SenderFertig(Ende);
    };
    meldungen.Warteschlange = [&Ansicht, &Stand](std::size_t Wartend) {
        Stand.Wartend = Wartend;
        Ansicht.ZeigeAktiv();
    };
    meldungen.Wiederholung = [&Ansicht, &Stand](std::uint32_t Wiederholt) {
        Stand.Wiederholt = Wiederholt;
        Ansicht.ZeigeStatuszeile();
    };
    meldungen.Leitungsfehler = [&Ansicht](int Fehler) { Ansicht.LeitungGestoert(Fehler); };
    meldungen.Hinweis = [](const std::string& Text) { ShowMessage(Text); };
    return meldungen;
}

}  // namespace linkwart
