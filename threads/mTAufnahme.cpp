#include "mTAufnahme.h"

namespace linkwart {

TAufnahme::TAufnahme(TBeobachter& Beobachter, TAblage& Ablage, Clock& Uhr)
    : TThread(true, Uhr), FBeobachter(Beobachter), FAblage(Ablage) {}

// Execute uses this object's members, so it must have returned before they go.
TAufnahme::~TAufnahme() { BeendeUndWarte(); }

void TAufnahme::BeendeUndWarte() {
    Beende();
    while (FGestartet && !ExitSignal()->WaitFor(std::chrono::seconds(1))) {
        Beende();
    }
}

void TAufnahme::Starte() {
    FGestartet = true;
    Resume();
}

void TAufnahme::Beende() {
    Terminate();
    FBeobachter.BrichWartenAb();
}

void TAufnahme::Execute() {
    std::vector<TPegelwechsel> neue;
    while (!Terminated()) {
        neue.clear();
        const TBeobachtet beobachtet = FBeobachter.Lies(neue);
        FAblage.Lege(neue, beobachtet);
        if (beobachtet.Fehler != 0) {
            FFehler = beobachtet.Fehler;
            return;
        }
        FBeobachter.Warte(kHoechstesWarten);
    }
    neue.clear();
    const TBeobachtet zuletzt = FBeobachter.Lies(neue);  // what came during the last wait
    FAblage.Lege(neue, zuletzt);
}

}  // namespace linkwart
