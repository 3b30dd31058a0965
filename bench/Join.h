#pragma once

#include <ostream>

namespace linkwart::bench {

// A receiver joining the sample text at 40 random moments, at rates 1000 and
// 100: how many whole frames pass before it is in step (has shown them),
// median and max, and the characters it shows intact but wrong or loses.
// Run on the waveform the frame format gives, through the receivers' decoder,
// so the figures are the rule's and not the machine's.
void PrintJoins(std::ostream& out);

}  // namespace linkwart::bench
