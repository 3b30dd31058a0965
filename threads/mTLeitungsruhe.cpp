#include "mTLeitungsruhe.h"

#include "uRahmen.h"

#include <algorithm>

namespace linkwart {

TLeitungsruhe::TLeitungsruhe(TNetzHW& Netz, Clock& Uhr, std::uint32_t Saat) : FNetz(Netz), FUhr(Uhr), FZufall(Saat) {}

void TLeitungsruhe::GibtFrei(Clock::Time Start, Clock::Time Bitzeit) {
    FEigeneLuecke.reset();
    FRahmenEnde = std::max(FRahmenEnde, Start + (kRahmenBits + 1) * Bitzeit);
}

Clock::Time TLeitungsruhe::BelegtNach(Clock::Time Bitzeit) {
    return std::max<Clock::Time>(2 * kZeichenBits * Bitzeit, std::chrono::seconds{1});
}

Clock::Time TLeitungsruhe::Noetig(Clock::Time Bitzeit) {
    if (FEigeneLuecke) {
        return kLueckeBits * Bitzeit;
    }
    // In quarter bits: two stations that draw alike start within their
    // wake-up delay of each other, which at 1 ms bits may be half a bit.
    std::uniform_int_distribution<int> viertel(4, 16);
    return kLueckeBits * Bitzeit + viertel(FZufall) * Bitzeit / 4;
}

// Rest counts from the end of the latest frame, not from its last 1: a
// frame may end in many 0s, and a station that took them for rest would cut
// into the gap of a text that holds the line. Which rise began a frame is
// not known to one who joins late, so every rise counts as a possible start,
// its frame lasting 21 bit times: a waiting station may wait up to a frame
// longer than needed after a text, but never starts inside one or in its gap.
//
// A level's start from the port's record is exact; without a record the
// first look that saw it stands in. While the line is at 1 it is looked at
// every half bit, so that no start bit passes between two looks; on a
// record a 1 between two looks shows as a later start of the rest.
TRuhe TLeitungsruhe::Warte(Clock::Time Bitzeit, const std::function<bool()>& Gestoppt) {
    constexpr Clock::Time kNie = Clock::Time::min();
    const Clock::Time rahmen = (kRahmenBits + 1) * Bitzeit;
    Clock::Time noetig = Noetig(Bitzeit);
    Clock::Time nullAb = FEigeneLuecke.value_or(kNie);
    Clock::Time hochAb = kNie;
    const auto andereSenden = [&] {
        if (FEigeneLuecke) {
            FEigeneLuecke.reset();
            noetig = Noetig(Bitzeit);
        }
    };
    for (;;) {
        if (Gestoppt()) {
            return TRuhe::Gestoppt;
        }
        const Clock::Time jetzt = FUhr.Now();
        std::optional<std::chrono::nanoseconds> seit;
        const bool hoch = FNetz.HoereLeitung(seit);
        const Clock::Time pegelAb = std::min(seit.value_or(jetzt), jetzt);
        if (hoch) {
            andereSenden();
            FRahmenEnde = std::max(FRahmenEnde, pegelAb + rahmen);
            nullAb = kNie;
            hochAb = hochAb == kNie ? pegelAb : hochAb;
            if (jetzt - hochAb >= BelegtNach(Bitzeit)) {
                return TRuhe::Belegt;
            }
            FUhr.SleepUntil(jetzt + Bitzeit / 2);
            continue;
        }
        const bool nachHoch = hochAb != kNie;
        hochAb = kNie;
        if (seit && (nullAb == kNie ? !nachHoch : *seit > nullAb)) {
            // A 1 this station did not see (between two looks, or before it
            // began to listen) ended here: a frame may have begun a bit before.
            andereSenden();
            FRahmenEnde = std::max(FRahmenEnde, *seit + rahmen - Bitzeit);
        }
        nullAb = seit ? pegelAb : (nullAb == kNie ? jetzt : nullAb);
        const Clock::Time ruheAb = std::max(nullAb, FRahmenEnde);
        if (jetzt - ruheAb >= noetig) {
            return TRuhe::Frei;
        }
        const Clock::Time schritt = seit ? noetig : Bitzeit / 2;
        FUhr.SleepUntil(std::min(jetzt + schritt, ruheAb + noetig));
    }
}

}  // namespace linkwart
