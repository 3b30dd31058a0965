#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "uPegelwechsel.h"
#include "uRahmen.h"

namespace linkwart {

enum class TFeld { Start, Ziel, Quelle, Zeichen, Pruefsumme, Pause };

struct TFeldbereich {
    TFeld Feld;
    std::int64_t VonNs, BisNs;
};

// One frame as an ideal receiver reads it from the line. Its sample moments
// and field spans are not kept: Abtastmomente and Feldbereiche
// (uAbtastung.h) give them from the recording when they are needed.
struct TDekodierterRahmen {
    std::int64_t StartNs = 0;   // the edge taken as start bit
    std::int64_t EndeNs = 0;    // end of the gap (start + 24 bit times, after resynchronising)
    TRahmen Felder;             // the four fields as read
    bool PruefsummeOK = false;  // the check value read matches the one recomputed
    bool PauseNull = false;     // the 3 gap bit times read 0
    bool ImRaster = false;      // every change inside came on the bit raster (no burst, no glitch)
    bool Intakt = false;        // PruefsummeOK && PauseNull && ImRaster, read in a phase known for sure
    std::string Grund;          // "" when intact, else why not (German, UTF-8)
    // The recording ended inside the frame: its fields hold what was read
    // up to then, and nothing is known of it being damaged.
    bool Abgeschnitten = false;
    // Not a frame: the line held at 1 from StartNs to EndeNs, longer than a
    // frame, in one entry (TDekoder::TDauer1::AlsSpanne).
    bool Dauer1 = false;
};

inline constexpr const char* kGrundPruefsumme = "Prüfsumme falsch";
inline constexpr const char* kGrundPause = "Pause nicht 0";
inline constexpr const char* kGrundRaster = "Wechsel neben dem Bittakt";
// Another raster explains the line as well: the character is the one read
// on the raster kept so far.
inline constexpr const char* kGrundPhase = "Raster nicht eindeutig";
// A frame read from a line held at 1 since the frame before: no sender
// starts without the rest of a gap before its start bit.
inline constexpr const char* kGrundOhneRuhe = "keine Ruhe vor dem Start";
inline constexpr const char* kGrundDauer1 = "Leitung dauernd 1";
// A frame of 0s after its start, neither after a long rest nor on the raster
// of a frame that passed: one 1 and rest read as bits.
inline constexpr const char* kGrundNurRuhe = "nur Ruhe nach dem Start";
// The recording ended before the frame's last sample.
inline constexpr const char* kGrundAbgeschnitten = "vom Ende der Aufnahme abgeschnitten";
// A sender that listens gave way to one that started inside its frame.
inline constexpr const char* kGrundAbgebrochen = "abgebrochen";

// Decodes every frame of a recording. `Wechsel` is in time order; its first
// entry is the level the recording starts with (not an edge), every later one
// a change. The last level is taken to hold long enough to finish any frame.
std::vector<TDekodierterRahmen> DekodiereRahmen(const std::vector<TPegelwechsel>& Wechsel, std::int64_t BitzeitNs);

// As above, for a recording that ends at `EndeNs` (TDekoder::Schluss).
std::vector<TDekodierterRahmen> DekodiereRahmen(const std::vector<TPegelwechsel>& Wechsel, std::int64_t BitzeitNs,
                                                std::int64_t EndeNs);

// The same receiver for live use: feed changes as they arrive and take the
// frames finished so far. Not thread-safe; one feeder.
//
// In step, each frame is read from the first confirmed start after the
// previous one (a line held at 1 starts its next frame 24 bit times on).
// After a frame that failed, the phase of the last frame that passed takes
// the line back at 24, 48 or 72 bit times on one frame that passes. Out of
// step (at first, after a hole) the phase is found by looking back over the
// record (FindePhase, uPhase.h), and the frames read meanwhile follow then.
class TDekoder {
public:
    // A line held at 1 reads as a frame of ones every 24 bit times, as a
    // receiver reads it; a reader that keeps what it is shown takes it as one
    // span instead (Dauer1), handed on when the line falls or the recording ends.
    enum class TDauer1 { Rahmen, AlsSpanne };
    explicit TDekoder(std::int64_t BitzeitNs, TDauer1 Dauer1 = TDauer1::Rahmen);
    ~TDekoder();
    TDekoder(const TDekoder&) = delete;
    TDekoder& operator=(const TDekoder&) = delete;

    // `Neue` continues the changes fed so far, in time order (the first entry
    // ever fed is the starting level). The line is known up to `BekanntBisNs`:
    // the last level holds at least until then. Returns the frames finished
    // by that moment, oldest first.
    std::vector<TDekodierterRahmen> Fuettere(const std::vector<TPegelwechsel>& Neue, std::int64_t BekanntBisNs);

    // When the frame in progress is decided (its last sample), where a
    // start on the phase is known; empty out of step or between frames. A
    // reader that looks then shows each frame at its decision.
    std::optional<std::int64_t> NaechsteEntscheidungNs() const;

    // The recording ends at `EndeNs` (no earlier than what was fed): what
    // waited for more of the line is decided now. A frame whose gap lies in
    // the recording is shown, the end taken as the rest that ends its text;
    // one the end cuts off is shown as cut (Abgeschnitten). Feed nothing after.
    std::vector<TDekodierterRahmen> Schluss(std::int64_t EndeNs);

    // The recording has a hole: a frame in progress is dropped, the next entry
    // fed is a starting level again, and the phase is looked for anew.
    void Luecke();

    std::int64_t BitzeitNs() const;

private:
    struct TZustand;
    std::unique_ptr<TZustand> Zustand;
};

}  // namespace linkwart
