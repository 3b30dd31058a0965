#pragma once

#include <optional>

#include "uAufnahme.h"

namespace linkwart {

// A listening sender gives way at the first bit it reads back as 1 where it
// sent 0: a station that does not listen started inside its frame. The
// broken frame fails; the other one goes on alone and is read whole from its
// own start edge, which lies inside the broken frame.
struct TUeberholung {
    enum TErgebnis { Keine, Warten, Gefunden } Ergebnis = Keine;
    TLesung Rahmen;  // the frame that overtook, when Gefunden
};

// Looks for a frame that overtook `Gebrochen` (a frame read in step that
// failed): one that starts on a rise inside it, off its bit raster, passes
// its check with its gap at rest, and from the last edge of the broken
// frame's own on is all the line carries. Warten while such a frame is not
// known to its end yet.
TUeberholung FindeUeberholung(const TAufnahme& Aufnahme, const TLesung& Gebrochen);

}  // namespace linkwart
