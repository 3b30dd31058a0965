#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "uAufnahme.h"

namespace linkwart {

// Finds the frame phase of a line joined at an unknown moment by looking
// back over its record from `AbNs` on. Nothing inside a frame differs from a
// start bit, and a start inside a frame may pass its check (for some address
// pairs every time), so a phase is taken only where the record leaves no
// doubt:
//
// - a rising edge after more rest than any text holds inside is a start;
// - two frames one after the other, 24 bit times apart, pass their check
//   with their gap at rest and carry the same addresses, and no other phase
//   within that frame is still plausible: its latest frames pass with the
//   same addresses (its next one's, read before that frame ends, among
//   them) and the one before does not contradict them;
// - a long rest ends a text: its last frame is the earliest start whose
//   frame holds the last 1 before the rest.
//
// Returns the frames of that phase read since `AbNs`, oldest first: the
// characters read while the phase was being found. Empty while in doubt.
//
// NurPaar: only the second rule, for a receiver in step whose frames keep
// failing: the others it follows anyway.
//
// Starts after `BisNs` are not looked at: a caller that looks again at every
// frame keeps each look short, whatever length of record lies ahead.
enum class TPhasenregel { Alle, NurPaar };
std::optional<std::vector<TLesung>> FindePhase(const TAufnahme& Aufnahme, std::int64_t AbNs,
                                               TPhasenregel Regel = TPhasenregel::Alle,
                                               std::int64_t BisNs = std::numeric_limits<std::int64_t>::max());

}  // namespace linkwart
