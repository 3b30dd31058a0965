#include "LinienQuelle.h"

namespace linkwart {

void TLinienQuelle::Hole(TMonitorDaten& ziel) {
    Nimmt();
    const TNeues neues = FAufzeichnung.Seit(FWeiter);
    FWeiter = neues.Weiter;
    for (const TStueck& stueck : neues.Stuecke) {
        if (stueck.NachLuecke) {
            ziel.Luecke(stueck.Luecke.BisNs);
        }
        ziel.Haenge(stueck.Wechsel, stueck.BekanntBisNs);
    }
}

}  // namespace linkwart
