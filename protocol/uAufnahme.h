#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "uDekoder.h"

namespace linkwart {

// One frame read from the record, from a start the decoder chose.
struct TLesung {
    enum TErgebnis { Fertig, Unvollstaendig, Fehlstart } Ergebnis = Unvollstaendig;
    TDekodierterRahmen Rahmen;
    std::int64_t LetzteNs = 0;  // the frame's last sample
    bool BitsImRaster = false;  // every change up to its 20th sample came on the raster
    // Read on the sender's raster with a matching check value: the line is
    // in this phase, even where the gap was not at rest (a collision after it).
    bool Traegt() const { return Ergebnis == Fertig && Rahmen.PruefsummeOK && Rahmen.ImRaster; }
};

// The line's record as far as it is known: the first entry is the level the
// record starts with, every later one a change.
class TAufnahme {
public:
    explicit TAufnahme(std::int64_t Bitzeit) : Bitzeit(Bitzeit) {}

    const std::int64_t Bitzeit;
    std::vector<TPegelwechsel> Wechsel;
    std::int64_t BekanntBis = 0;

    std::int64_t AnfangNs() const { return Wechsel.front().ZeitNs; }

    // Reads the frame that starts at `StartNs` (a rising edge, or a moment
    // at which a line held at 1 starts its next frame).
    TLesung Lies(std::int64_t StartNs) const;

    // The first rising edge at or after `Ab` that may start a frame (KannStarten)
    // and whose 1 lasts half a bit time (a start confirmed in its middle);
    // empty while none is known yet.
    std::optional<std::int64_t> Startflanke(std::int64_t Ab) const;

    // The first rise in [VonNs, BisNs], around where a sender whose frame
    // passed starts its next one, confirmed as Startflanke confirms a start
    // but after any rest: a pulse in the gap before it takes no frame away.
    std::optional<std::int64_t> FlankeNahe(std::int64_t VonNs, std::int64_t BisNs) const;

    // The next start of a text that goes on after the frame `Vorher`: the
    // first confirmed edge after its last sample.
    std::optional<std::int64_t> Folgestart(const TLesung& Vorher) const { return Startflanke(Vorher.LetzteNs + 1); }

    // A line held at 1 from the frame `Vorher` on starts its next frame 24
    // bit times after it; empty where it did not or is not known that far.
    std::optional<std::int64_t> Dauerstart(const TLesung& Vorher) const;

    // The rising edge at `Flanke` follows more rest than any text holds
    // inside: a start for certain.
    bool NachLangerRuhe(std::int64_t Flanke) const;

    // The rising edge at `Flanke` is the record's first after a rest that
    // reaches back to the record's start and is longer than a text holds
    // inside a frame, as where a recording began on an idle line: every
    // raster that does not start a frame there leaves its 1 unexplained.
    bool ErsteNachRuhe(std::int64_t Flanke) const;

    // The recording ends at BekanntBis: nothing follows, so a frame cut by
    // the end is cut for good and a level that holds there holds no longer.
    bool Schluss = false;

    // The rising edge at `Flanke` may be a start: a sender's gap leaves at
    // least 3 bit times of 0 before it (where the record tells).
    bool KannStarten(std::int64_t Flanke) const;

    // Forgets the changes before `ZeitNs`, all but the one whose level
    // holds then, which becomes the record's starting level.
    void VergissVor(std::int64_t ZeitNs);

    // The first entry later than `ZeitNs`.
    std::vector<TPegelwechsel>::const_iterator Nach(std::int64_t ZeitNs) const;

    // More rest than a text holds inside: a frame holds at most 20 bit times of
    // 0 before its gap of 3.
    std::int64_t LangeRuhe() const { return Bitzeit * 47 / 2; }

private:
    // The rest before the rising edge at `Flanke`, pulses shorter than half
    // a bit inside it counted as rest; `BisAnfang` when it reaches back to
    // the record's start, before which it may have gone on.
    std::int64_t Ruhe(std::int64_t Flanke, bool& BisAnfang) const;
    // The line, at 1 just before `Ab` (an entry), stays 1 until `Bis`, glitches aside.
    bool HaeltEins(std::vector<TPegelwechsel>::const_iterator Ab, std::int64_t Bis) const;
};

}  // namespace linkwart
