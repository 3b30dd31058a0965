#pragma once

#include <chrono>

#include "uRahmen.h"

namespace linkwart {

// How late a sender may set a bit's level and still have receivers read
// it: until the middle of the bit, where they sample. Later, they have read
// the level before. (Receivers pull their phase towards a late edge, so one
// that comes a little earlier is read right too.)
constexpr std::chrono::nanoseconds SpaetesteKante(std::chrono::nanoseconds Bitzeit) { return Bitzeit / 2; }

// A sender held up at bit `Bit` leaves the level before on the line for it,
// so that receivers read that bit for sure; `Plan` holds what they read up
// to it and what is still to be set. The last check bit is turned where the
// frame as read would pass its check: a broken frame sent again must never
// read as intact, or receivers would show its character twice or a wrong
// one. Nothing is left to turn once the last bit is the one held up: the
// sender marks the frame in its gap instead (TSender::StoereLuecke).
void VerdirbRest(TRahmenBits& Plan, int Bit);

}  // namespace linkwart
