#pragma once

#include "mTNetzHW.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace linkwart::bench {

// The straightforward design, kept here as the yardstick and never in the
// program: relative sleeps of one bit time, a start-bit wait that polls and
// yields, nothing else.

// Sends `text` to station zAdr as station eAdr.
void LiteralSend(TNetzHW& net, const std::string& text, std::int32_t rate, std::uint8_t zAdr, std::uint8_t eAdr);

// Receives as station eAdr until `stop`, handing each frame's text to
// `report` on the calling thread.
void LiteralReceive(TNetzHW& net, std::int32_t rate, std::uint8_t eAdr, const std::atomic<bool>& stop,
                    const std::function<void(const std::string&)>& report);

}  // namespace linkwart::bench
