/*
 * Tells the source through Nimmt() first, then passes its handover on to `ziel`.
 */
#include "LinienQuelle.h"

namespace linkwart {

void TLinienQuelle::Hole(TMonitorDaten& ziel) {
    Nimmt();
    ziel.Nimm(FUebergabe);
}

}  // namespace linkwart
