#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "mTAufzeichnung.h"
#include "uDekoder.h"

namespace linkwart {

// What the window shows: the line's recording, the only one it keeps, and the
// frames decoded from it at the chosen bit time. The ruler and the table count from the first entry,
// as the monitor's files do.
// Decodes as entries arrive, so that the window never decodes a long
// recording again, except when the bit time changes. Main thread only.
class TMonitorDaten {
public:
    explicit TMonitorDaten(std::int64_t bitzeitNs);
    ~TMonitorDaten();

    // Forgets everything.
    void Leere();
    // Takes what the recording's worker handed over; returns how many frames
    // it finished.
    std::size_t Nimm(TUebergabe& uebergabe);
    // Appends entries following the last ones (see TAufzeichnung); returns
    // how many frames they finished.
    std::size_t Haenge(const std::vector<TPegelwechsel>& neue, std::int64_t bekanntBisNs);
    // The line was not seen from the end of what is known until the next entry.
    void Luecke();
    // Forgets the oldest quarter of the entries and the frames that began
    // before the first entry left; returns that entry's time.
    std::int64_t VergissAeltestes();
    // The recording ends (a file is read): the frames the decoder held for
    // more of the line are decided, a cut one shown as cut. Nothing follows.
    void Schluss();
    // Decodes the whole recording again at another bit time.
    void SetzeBitzeit(std::int64_t bitzeitNs);

    const TAufzeichnung& Aufzeichnung() const { return FAufzeichnung; }
    const std::vector<TDekodierterRahmen>& Rahmen() const { return FRahmen; }
    std::int64_t BitzeitNs() const { return FBitzeitNs; }
    std::int64_t NullpunktNs() const { return FAufzeichnung.AnfangNs(); }

    // The frames that reach into [vonNs, bisNs): indices [first, second).
    std::pair<std::size_t, std::size_t> RahmenIm(std::int64_t vonNs, std::int64_t bisNs) const;
    // Where the receiver sampled frame `r` (20 frame bits, then the 3 gap
    // bits), from the entries around it: kept for no frame, so that an hour
    // of frames takes little memory, and computed for the few on screen.
    std::vector<std::int64_t> Abtastungen(const TDekodierterRahmen& r) const;
    // Whether a damaged frame reaches into [vonNs, bisNs).
    bool BeschaedigtIm(std::int64_t vonNs, std::int64_t bisNs) const;
    // Memory the entries and the frames take.
    std::size_t Bytes() const;

private:
    std::size_t Dekodiere();
    void Uebernimm(std::vector<TDekodierterRahmen>&& neue);

    TAufzeichnung FAufzeichnung;
    std::size_t FDekodiertBis = 0;  // the number of the first entry the decoder has not had
    std::vector<TDekodierterRahmen> FRahmen;
    std::vector<std::size_t> FBeschaedigt;  // indices of the damaged frames, for drawing without a walk over all
    std::unique_ptr<TDekoder> FDekoder;
    std::int64_t FBitzeitNs;
    std::size_t FRahmenBytes = 0;
    bool FAbgeschlossen = false;  // Schluss was called: a decode again ends there too
};

}  // namespace linkwart
