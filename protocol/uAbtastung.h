#pragma once

#include <cstdint>
#include <vector>

#include "uDekoder.h"

namespace linkwart {

// An ideal receiver's sampling of one frame: it walks the changes once
// while the samples advance and moves its phase onto the first edge near
// each expected bit boundary. [Start, Ende) are changes in time order;
// `*Start` is the frame's start edge and must lie before Ende.
class TAbtaster {
public:
    TAbtaster(const TPegelwechsel* Start, const TPegelwechsel* Ende, std::int64_t Bitzeit);
    // A frame whose start has no edge of its own: a line held at 1 starts
    // its next frame at `StartNs`. `Naechste` is the first change after it,
    // and the entry before it gives the level.
    TAbtaster(const TPegelwechsel* Naechste, const TPegelwechsel* Ende, std::int64_t Bitzeit, std::int64_t StartNs);

    // The moment the next bit is sampled, after resynchronising on the first
    // edge since the previous sample that is not a glitch.
    std::int64_t Abtaste();
    // The level at the last moment returned by Abtaste.
    bool Pegel() const { return (Naechste_ - 1)->Pegel; }
    // The first change after the last moment returned by Abtaste.
    const TPegelwechsel* Weiter() const { return Naechste_; }
    // Every change passed so far came where a sender on time puts one: at
    // most one between two samples, none a glitch. A sender held up and
    // catching up sets the bits it missed in a burst.
    bool ImRaster() const { return ImRaster_; }

private:
    bool IstStoerung(const TPegelwechsel* w) const;

    const TPegelwechsel* Naechste_;
    const TPegelwechsel* Ende_;
    std::int64_t Bitzeit_;
    std::int64_t Grenze_;  // where the current bit began
    bool ImRaster_ = true;
};

// The samples of a frame: its 20 bits, then the 3 of the gap.
inline constexpr int kAbtastungen = kRahmenBits + kLueckeBits;

// Where the receiver sampled the frame that starts at `StartNs`: 20 frame
// bits, then the 3 gap bits. `Wechsel` is the stretch of recording the
// frame was decoded from (entries in time order, the first a starting level,
// no hole inside), or any part of it from an entry before the start edge on.
// The moments follow from the start, the bit time and the edges that moved
// the phase, so a viewer computes them for the frames it shows instead of
// keeping them for every frame. Empty when the line is at 0 at `StartNs`
// (neither a start edge nor a line held at 1 lies there).
std::vector<std::int64_t> Abtastmomente(const TPegelwechsel* Anfang, const TPegelwechsel* Ende, std::int64_t StartNs,
                                        std::int64_t BitzeitNs);
std::vector<std::int64_t> Abtastmomente(const std::vector<TPegelwechsel>& Wechsel, std::int64_t StartNs,
                                        std::int64_t BitzeitNs);

// Where a frame ends: half a bit time after its last sample.
std::int64_t RahmenEnde(std::int64_t LetzteAbtastungNs, std::int64_t BitzeitNs);

// The spans of Start, Ziel, Quelle, Zeichen, Pruefsumme and Pause in that
// order, bounded halfway between the samples. Empty without all samples.
std::vector<TFeldbereich> Feldbereiche(std::int64_t StartNs, const std::vector<std::int64_t>& Abtastungen,
                                       std::int64_t BitzeitNs);

}  // namespace linkwart
