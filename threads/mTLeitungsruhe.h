#pragma once

#include "Clock.h"
#include "mTNetzHW.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <random>

namespace linkwart {

enum class TRuhe {
    Frei,      // the line rested long enough: a frame may start now
    Belegt,    // the line stayed at 1 far longer than any frame holds it
    Gestoppt,  // the sender was asked to stop while it waited
};

// Listening before sending, for a sender that shares its line with others.
//
// A frame starts only after the line has rested at 0 for the gap of three bit
// times. A station whose own text holds the line goes on after exactly that
// gap; any other waits one to four bit times longer, drawn at random in
// quarter bits, so that
// a text that has the line keeps it to its end and two waiting stations
// rarely start together. Waiting sleeps on the clock between looks; on a
// port that records its changes, one look tells when the rest began, so an
// idle line costs one look and no wait at all.
class TLeitungsruhe {
public:
    TLeitungsruhe(TNetzHW& Netz, Clock& Uhr, std::uint32_t Saat);

    // The station's frame went out whole and its gap began at `Ab`.
    void HaeltLeitung(Clock::Time Ab) {
        FEigeneLuecke = Ab;
        FRahmenEnde = Ab;
    }
    // The station gave way to a frame that began about when its own, at
    // `Start`: it waits for that frame's end, and as long as one that begins.
    void GibtFrei(Clock::Time Start, Clock::Time Bitzeit);

    // Returns once a frame may start, or why not. `Bitzeit` is t.
    TRuhe Warte(Clock::Time Bitzeit, const std::function<bool()>& Gestoppt);

    // A line held at 1 for this long is reported instead of waited for: at
    // least two frames' time, and never less than a second, so that a host
    // pause between two looks cannot pass for it.
    static Clock::Time BelegtNach(Clock::Time Bitzeit);

private:
    Clock::Time Noetig(Clock::Time Bitzeit);

    TNetzHW& FNetz;
    Clock& FUhr;
    std::mt19937 FZufall;
    std::optional<Clock::Time> FEigeneLuecke;
    // Where the latest frame seen on the line ends (its 21 bit times).
    Clock::Time FRahmenEnde = Clock::Time::min();
};

}  // namespace linkwart
