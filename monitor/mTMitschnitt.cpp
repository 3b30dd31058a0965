#include "mTMitschnitt.h"

namespace linkwart {

TMitschnitt::TMitschnitt(TBeobachter& Beobachter, TAblage& Ablage, Clock& Uhr)
    : TThread(true, Uhr), FBeobachter(Beobachter), FAblage(Ablage) {}

// Execute uses this object's members, so it must have returned before they go.
TMitschnitt::~TMitschnitt() { BeendeUndWarte(); }

void TMitschnitt::BeendeUndWarte() {
    Beende();
    while (FGestartet && !ExitSignal()->WaitFor(std::chrono::seconds(1))) {
        Beende();
    }
}

void TMitschnitt::Starte() {
    FGestartet = true;
    Resume();
}

void TMitschnitt::Beende() {
    Terminate();
    FBeobachter.BrichWartenAb();
}

void TMitschnitt::Execute() {
    std::vector<TPegelwechsel> neue;
    while (!Terminated()) {
        neue.clear();
        const ChangeRecord beobachtet = FBeobachter.Lies(neue);
        FAblage.Lege(neue, beobachtet);
        if (beobachtet.error != 0) {
            FFehler = beobachtet.error;
            return;
        }
        FBeobachter.Warte(kHoechstesWarten);
    }
    neue.clear();
    const ChangeRecord zuletzt = FBeobachter.Lies(neue);  // what came during the last wait
    FAblage.Lege(neue, zuletzt);
}

}  // namespace linkwart
