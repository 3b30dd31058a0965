#include "mTSender.h"

#include "uUtil.h"
#include "uVerspaetung.h"

#include <algorithm>
#include <random>

namespace linkwart {

TSender::TSender(Clock& clock) : TThread(true, clock), FSaat(std::random_device{}()) {
    SetFreeOnTerminate(true);
    SetZAdr(1);
    SetEAdr(7);
    SetPruefsumme(7);
}

void TSender::SetBaud(std::int32_t Wert) { FBaud.store(Wert); }
void TSender::SetPruefsumme(std::uint8_t Wert) { FPruefsumme.store(Wert); }
void TSender::SetZeichen(char Wert) { FZeichen.store(Wert); }
void TSender::SetEAdr(std::uint8_t Wert) { FEAdr.store(Wert); }
void TSender::SetText(const std::string& Wert) { FText = Wert; }
void TSender::SetZAdr(std::uint8_t Wert) { FZAdr.store(Wert); }
void TSender::SetNetz(TNetzHW* Wert) { FNetz = Wert; }

std::int32_t TSender::GetBaud() const { return FBaud.load(); }
std::uint8_t TSender::GetPruefsumme() const { return FPruefsumme.load(); }
char TSender::GetZeichen() const { return FZeichen.load(); }
std::uint8_t TSender::GetEAdr() const { return FEAdr.load(); }
std::uint8_t TSender::GetZAdr() const { return FZAdr.load(); }

void TSender::Melde(const TThreadMethod& Methode) {
    if (FOhneWarten) {
        Queue(Methode);
    } else {
        Synchronize(Methode);
    }
}

void TSender::Execute() {
    Melde(FOnStart);
    TLeitungsruhe ruhe(*FNetz, Uhr(), FSaat);
    const std::size_t n = FText.size();
    for (std::size_t i = 0; i < n && !Terminated(); ++i) {
        const std::optional<int> t = Bitzeit(GetBaud());
        if (!t) {
            break;  // no usable bit time: nothing more goes out
        }
        SetZeichen(FText[i]);
        // One reading of the addresses per character, so that a change from
        // the window cannot split a frame between old and new values.
        const std::uint8_t zAdr = GetZAdr();
        const std::uint8_t eAdr = GetEAdr();
        BerechnePruefsumme(zAdr, eAdr);
        BildeRahmen(zAdr, eAdr);
        if (!FVermeiden || FHoertSich == false) {
            SendeRahmen(*t, false);
        } else if (!SendeGeteilt(*t, ruhe)) {
            break;
        }
    }
    if (Terminated() && FEnde.load() == TSendeEnde::Gesendet) {
        FEnde.store(TSendeEnde::Abgebrochen);
    }
    Uhr().StopKeepingTime();
    Melde(FOnEnde);
}

bool TSender::SendeGeteilt(int Bitzeit, TLeitungsruhe& ruhe) {
    const Clock::Time t = std::chrono::milliseconds{Bitzeit};
    for (int versuch = 1;; ++versuch) {
        switch (ruhe.Warte(t, [this] { return Terminated(); })) {
            case TRuhe::Frei:
                break;
            case TRuhe::Belegt:
                FEnde.store(TSendeEnde::LeitungBelegt);
                return false;
            case TRuhe::Gestoppt:
                FEnde.store(TSendeEnde::Abgebrochen);
                return false;
        }
        const Clock::Time start = Uhr().Now();
        const TRahmenEnde ende = SendeRahmen(Bitzeit, true);
        if (ende == TRahmenEnde::Gewichen) {
            ruhe.GibtFrei(start, t);
            FWiederholungen.fetch_add(1);
            Queue(FOnWiederholung);
        } else {
            // Held up, the station still holds the line for the character again.
            ruhe.HaeltLeitung(Uhr().Now() - kLueckeBits * t);
            if (ende == TRahmenEnde::Ganz) {
                return true;
            }
        }
        if (versuch >= kVersuche) {
            FEnde.store(TSendeEnde::KeinDurchkommen);
            return false;
        }
    }
}

bool TSender::LeitungHoch() {
    std::optional<std::chrono::nanoseconds> seit;
    return FNetz->HoereLeitung(seit);
}

// What counts is the level where receivers sampled it. A sender the host
// held up reads long after that moment, perhaps inside a frame that another
// station began once this one's looked over: on a port that records its
// changes, a 1 that rose after the moment is no conflict, just as a read on
// time would not have seen it. Without a record, every 1 counts.
bool TSender::LeitungHochBei(Clock::Time Moment) {
    std::optional<std::chrono::nanoseconds> seit;
    const bool hoch = FNetz->HoereLeitung(seit);
    return hoch && (!seit || *seit <= Moment);
}

void TSender::BerechnePruefsumme(std::uint8_t ZAdr, std::uint8_t EAdr) {
    SetPruefsumme(BerechneCRC(Pruefwort(ZAdr, EAdr, static_cast<std::uint8_t>(GetZeichen()))));
}

void TSender::BildeRahmen(std::uint8_t ZAdr, std::uint8_t EAdr) {
    FBits = linkwart::BildeRahmen(ZAdr, EAdr, static_cast<std::uint8_t>(GetZeichen()), GetPruefsumme());
}

// Edge k of the frame falls at start + k bit times, whatever the line
// operations and wake-ups in between cost. The gap is the exception: it
// lasts its full three bit times from the moment the 0 was actually set,
// since receivers rely on that rest to find the next start. A processor
// that sleeps deeply between two edges may wake too late for the next one,
// so the clock is told how much room the edges have over the frame.
//
// Listening, it reads the line in the middle of its start bit and of every 0
// it sends, where receivers sample too. The first start bit of a text tells
// whether this line brings the station's own level back (a wired line, the
// virtual one); where it does not, the reads tell nothing and stop. A 1 read
// over a 0 sent is another station's frame: this one lets go (its 0 is
// already set) so that the other frame goes on unharmed.
//
// Held up, it keeps track of what receivers read: a level it could not set
// within the room of its edge stays off the line, and the rest of the frame
// is spoilt (VerdirbRest). Setting the missed levels at once instead would
// leave one late edge where they were all alike, receivers would read a
// burst of wrong bits, and one such frame in sixteen would pass its check
// with a wrong character. A station that shares its line sends the
// character again.
TSender::TRahmenEnde TSender::SendeRahmen(int Bitzeit, bool teilen) {
    const Clock::Time t = std::chrono::milliseconds{Bitzeit};  // in ns: half a 1 ms bit is no whole ms
    const Clock::Time vorher = Uhr().Now();
    FNetz->SetzeLeitung(true);
    const std::optional<Clock::Time> kante = Startkante(vorher, t);
    if (!kante) {
        return VerdirbOhneRaster(t);
    }
    const Clock::Time start = *kante;
    // Through the gap and the next start bit of a text that goes on.
    Uhr().KeepTimeUntil(start + (kZeichenBits + 1) * t, t);
    bool hoeren = teilen;
    if (hoeren) {
        Uhr().SleepUntil(start + t / 2);
        if (!FHoertSich) {
            FHoertSich = LeitungHoch();
        }
        hoeren = *FHoertSich;
    }
    Uhr().SleepUntil(start + t);
    TRahmenBits plan = FBits;
    bool pegel = true;
    bool verspaetet = false;
    for (int j = 1; j <= kRahmenBits; ++j) {
        if (FSofort.load()) {
            break;
        }
        if (plan[j] != pegel && Uhr().Now() > start + j * t + SpaetesteKante(t)) {
            plan[j] = pegel;
            verspaetet = true;
            VerdirbRest(plan, j);
        }
        pegel = plan[j];
        FNetz->SetzeLeitung(pegel);
        if (hoeren && !pegel) {
            const Clock::Time mitte = start + j * t + t / 2;
            Uhr().SleepUntil(mitte);
            if (LeitungHochBei(mitte)) {
                return TRahmenEnde::Gewichen;
            }
        }
        Uhr().SleepUntil(start + (j + 1) * t);
    }
    if (verspaetet && plan != FBits && PruefsummeOK(LiesRahmen(plan))) {
        StoereLuecke(start, t);
    }
    // Receivers here read the gap too: a 1 held past the middle of its first
    // bit fails the frame, though its bits went out as they should.
    const bool lueckeVerpasst = teilen && pegel && Uhr().Now() > start + (kRahmenBits + 1) * t + t / 2;
    FNetz->SetzeLeitung(false);
    if (FSofort.load()) {
        return TRahmenEnde::Ganz;  // nobody is left to send it again
    }
    const Clock::Time ruhe = Uhr().Now();
    if (hoeren && !LueckeRuhig(start, t)) {
        return TRahmenEnde::Gewichen;
    }
    Uhr().SleepUntil(std::max(start + kZeichenBits * t, ruhe + kLueckeBits * t));
    return (verspaetet && plan != FBits) || lueckeVerpasst ? TRahmenEnde::Verspaetet : TRahmenEnde::Ganz;
}

// Receivers take their raster from the start edge as it reached the line. A
// sender held up while setting it (a first use of the port that takes its
// time, a host that pauses the thread) times the frame from there: where the
// line dates its changes, from the edge as dated. Elsewhere the edge lies
// somewhere in the hold, and once that spans more than an edge's room the
// receivers' raster is unknown: empty.
std::optional<Clock::Time> TSender::Startkante(Clock::Time vorher, Clock::Time t) {
    const Clock::Time nachher = Uhr().Now();
    if (nachher - vorher <= SpaetesteKante(t)) {
        return vorher;
    }
    std::optional<std::chrono::nanoseconds> seit;
    if (FNetz->HoereLeitung(seit) && seit && *seit >= vorher && *seit <= nachher) {
        return *seit;
    }
    return std::nullopt;
}

// Without a known raster any bits sent could read as another frame that
// passes its check. A 1 held from the start edge over the first gap sample
// of every raster it may have spoils the frame whichever one receivers took;
// then the line rests its gap. A station that shares its line sends the
// character again.
TSender::TRahmenEnde TSender::VerdirbOhneRaster(Clock::Time t) {
    const Clock::Time ab = Uhr().Now();
    for (int j = 1; j <= kRahmenBits + 2 && !FSofort.load(); ++j) {
        Uhr().SleepUntil(ab + j * t);
    }
    FNetz->SetzeLeitung(false);
    if (FSofort.load()) {
        return TRahmenEnde::Ganz;  // nobody is left to send it again
    }
    Uhr().SleepUntil(Uhr().Now() + kLueckeBits * t);
    return TRahmenEnde::Verspaetet;
}

// Held up past the room of the frame's last bit, the sender has no bit left
// to turn, and the frame as read may pass its check with a wrong character.
// Receivers that read the gap show a frame damaged whose gap is not at rest:
// a 1 over the next of its samples still in reach marks it.
void TSender::StoereLuecke(Clock::Time start, Clock::Time t) {
    for (int g = 1; g <= kLueckeBits; ++g) {
        const Clock::Time mitte = start + (kRahmenBits + g) * t + t / 2;
        if (Uhr().Now() < mitte - t / 4) {
            FNetz->SetzeLeitung(true);
            Uhr().SleepUntil(mitte + t / 4);
            return;
        }
    }
}

// Receivers here want the gap at rest where they sample it: a station without
// the feature that starts there spoils this frame though every bit went out
// as sent, and it never reads a conflict, so the character goes again.
bool TSender::LueckeRuhig(Clock::Time start, Clock::Time t) {
    for (int g = 1; g <= kLueckeBits; ++g) {
        const Clock::Time mitte = start + (kRahmenBits + g) * t + t / 2;
        Uhr().SleepUntil(mitte);
        if (LeitungHochBei(mitte)) {
            return false;
        }
    }
    return true;
}

}  // namespace linkwart
