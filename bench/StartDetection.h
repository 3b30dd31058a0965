#pragma once

#include "Stats.h"

namespace linkwart::bench {

// How far the moment an idle receiver takes as the start of a start bit
// lies after the moment the sender began to raise the line, in µs. The
// line rose within the sender's call, so an error up to the call's length
// is no error at all.
struct StartErrors {
    Summary fromLine;    // the change time the virtual line recorded (ZeitDesPegels)
    Summary fromWakeUp;  // the receiver's own clock when it first read 1
    Summary edgeWindow;  // how long the sender's call took: the true edge lies inside it
};

// `edges` rising edges at irregular moments on a virtual line of its own,
// a receiver blocked in its idle wait on each.
StartErrors MeasureStartDetection(int edges);

}  // namespace linkwart::bench
