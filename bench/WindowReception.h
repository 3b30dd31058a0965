#pragma once

#include <ostream>
#include <string>

#include "uLinkwart3.h"

namespace linkwart::bench {

// The window's own receiver in real time, as a user meets it: a sender on
// the same virtual line sends the sample text four times without a pause
// while the window's main thread is busy for 20 ms once a second (a repaint,
// a dragged window). Prints the share of characters the window shows intact
// and in order, at rates 1000, 500 and 100 (quick: the text once at 1000).
void MeasureWindowReception(TForm1& form, const std::string& lineName, bool quick, std::ostream& out);

}  // namespace linkwart::bench
