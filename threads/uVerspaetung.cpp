/*
 * Turns the last check bit when the planned frame would otherwise pass.
 */
#include "uVerspaetung.h"

namespace linkwart {

void VerdirbRest(TRahmenBits& Plan, int Bit) {
    if (Bit < kRahmenBits && PruefsummeOK(LiesRahmen(Plan))) {
        Plan[kRahmenBits] = !Plan[kRahmenBits];
    }
}

}  // namespace linkwart
