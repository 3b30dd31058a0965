#include "mTEmpfaenger.h"

#include <algorithm>

namespace linkwart {

TEmpfaenger::TEmpfaenger(Clock& clock) : TThread(true, clock) {
    SetFreeOnTerminate(true);
    FText.clear();  // not through SetText: nothing has been received
}

void TEmpfaenger::SetBaud(std::int32_t Wert) { FBaud.store(Wert); }
void TEmpfaenger::SetPruefsumme(std::uint8_t Wert) { FPruefsumme.store(Wert); }
void TEmpfaenger::SetZeichen(char Wert) { FZeichen.store(Wert); }
void TEmpfaenger::SetEAdr(std::uint8_t Wert) { FEAdr.store(Wert); }
void TEmpfaenger::SetZAdr(std::uint8_t Wert) { FZAdr.store(Wert); }
void TEmpfaenger::SetNetz(TNetzHW* Wert) { FNetz = Wert; }

void TEmpfaenger::SetText(const std::string& Wert) {
    FText = Wert;
    if (FOnEmpfang) {
        FOnEmpfang(Wert);
    }
}

std::int32_t TEmpfaenger::GetBaud() const { return FBaud.load(); }
std::uint8_t TEmpfaenger::GetPruefsumme() const { return FPruefsumme.load(); }
char TEmpfaenger::GetZeichen() const { return FZeichen.load(); }
std::uint8_t TEmpfaenger::GetEAdr() const { return FEAdr.load(); }
std::uint8_t TEmpfaenger::GetZAdr() const { return FZAdr.load(); }

// How the receiver keeps in step with the senders.
//
// Nothing inside a frame differs from a start bit, so a receiver that takes
// a 1 inside a frame for a start reads a "frame" across two real ones, and
// in a continuous text lands on the same kind of bit again and again. What
// every conforming sender guarantees is the rest: three bit times of 0
// after each frame. So:
//
// - A start is confirmed in the middle of the start bit; a shorter pulse is
//   a glitch and no frame.
// - The first two bits of the gap are looked at as well. A frame whose gap
//   was at rest ended where the receiver thought; the next 1 is a start.
// - A frame whose gap was not at rest (a 1 there, or a look that came too
//   late to tell) means the receiver may be out of step: it is shown
//   damaged. After it, and after any other frame shown damaged, the
//   receiver hunts: a 1 counts as a start only after more rest than the
//   two 0 bits a frame carries at the head of its addresses. A receiver
//   in step loses nothing by it: the next frame follows a full gap.
//   Rest inside a frame can be longer (a blank holds five 0 bits), so for
//   one character time the hunt also wants the start on the raster of the
//   last intact frame: a text goes on every 24 bit times. After that any
//   start after enough rest counts, as for a new sender. Either way the
//   receiver is back in step within two frames. Only a text of one
//   character repeated can hold a hunt on the same wrong 1 frame after
//   frame; two such failures alike let the hunt pass over it (Suche).
// - A line held at 1 reads 1 at every look, gap included: that is no lost
//   step, and the next frame of ones follows at once, so the user keeps
//   seeing that something is wrong, as do noise and collisions. A 1 longer
//   than any frame holds is taken as a start also while hunting.
// - Where the port records when its level changed, the start is taken from
//   the edge rather than from the moment the receiver woke up, so a late
//   wake-up still samples on time; a look that came late still counts
//   when the level it read already held at the moment it was due; and a
//   change off the bit raster of the start marks the frame damaged: the
//   sender was held up, and several bits in a row may be wrong.
void TEmpfaenger::Execute() {
    std::optional<int> t;
    while (!Terminated()) {
        if (const std::optional<int> neu = Bitzeit(GetBaud())) {
            t = neu;
        }
        if (!t) {
            Sleep(kRuhepause);  // nothing can be sampled until a usable rate arrives
            continue;
        }
        Empfange(*t);
    }
}

void TEmpfaenger::Empfange(int Bitzeit) {
    const std::optional<Clock::Time> start = WarteAufStartbit(Bitzeit);
    if (!start) {
        return;  // asked to stop
    }
    // Over the frame's looks and the next start of a text that goes on.
    Uhr().StayAwakeUntil(*start + Zeichenzeit(Bitzeit) + Blickmoment(Bitzeit, kBestaetigung));
    const TBlick bestaetigung = Schaue(*start + Blickmoment(Bitzeit, kBestaetigung));
    if (bestaetigung.Sicher && !bestaetigung.Pegel) {
        BeginneSuche();
        return;  // shorter than half a bit: a glitch, no frame
    }
    TAbtastung abtastung = LiesBits(*start, Bitzeit, bestaetigung);
    // A confirmation that came too late cannot tell whether the start was
    // noticed in time: the frame may be read a bit off.
    abtastung.Puenktlich = abtastung.Puenktlich && bestaetigung.Sicher;
    const bool heil = Melde(abtastung, *start);
    Suche(!heil && !abtastung.Dauerpegel, *start, abtastung.Bits, Bitzeit);
}

// In a text of one character repeated, a start inside a frame is followed
// by the same rest and the same 1 in every frame: a hunt that takes it
// fails the same way one character time later, and again. Two failures of
// the hunt with the same bits, one character time apart, show that; the
// hunt then passes over that place once. Collisions and noise fail with
// other bits each time and are shown as before.
void TEmpfaenger::Suche(bool Suchen, Clock::Time Start, const TRahmenBits& Bits, int Bitzeit) {
    const bool gejagt = Suchen && FSuchen;
    const bool wiederholt =
        gejagt && FFehlstart && AufZeichenraster(Start - *FFehlstart, Bitzeit) && Bits == FFehlbits;
    FMeiden = wiederholt ? std::optional<Clock::Time>{Start} : std::nullopt;
    FFehlstart = gejagt ? std::optional<Clock::Time>{Start} : std::nullopt;
    FFehlbits = Bits;
    if (Suchen) {
        BeginneSuche();
    } else {
        FSuchen = false;
    }
}

// A hunt already under way keeps the moment it began.
void TEmpfaenger::BeginneSuche() {
    if (!FSuchen) {
        FSucheSeit = FLetzterBlick;
    }
    FSuchen = true;
}

// The moment of the start edge; empty when a stop was asked for while the
// line was idle.
std::optional<Clock::Time> TEmpfaenger::WarteAufStartbit(int Bitzeit) {
    const Clock::Time vorher = FLetzterBlick;
    for (;;) {
        const TBlick blick = Lies();
        if (blick.Pegel && GlaubeStart(blick, Bitzeit)) {
            // A level that began before the last look belongs to the frame
            // just decided: a line held at 1 starts its next frame now.
            FSpielraum = Spielraum(Bitzeit, blick.Seit ? TMikros{0} : Abfrageintervall(Bitzeit));
            return blick.Seit ? std::max(*blick.Seit, vorher) : blick.Wann;
        }
        if (Terminated()) {
            return std::nullopt;
        }
        FNetz->WarteAufAenderung(kRuhepause, Abfrageintervall(Bitzeit));
    }
}

bool TEmpfaenger::GlaubeStart(const TBlick& Blick, int Bitzeit) const {
    // No frame holds 1 longer than its start bit and 20 ones: a line held
    // at 1 is shown as such, also while hunting.
    if (!FSuchen || Blick.Wann - FRuhe.EinsSeit() > Blickmoment(Bitzeit, kErsteLuecke)) {
        return true;
    }
    const Clock::Time flanke = Blick.Seit.value_or(Blick.Wann);
    if (!FRuhe.Genug(Bitzeit)) {
        return false;
    }
    if (FAnker && AufZeichenraster(flanke - *FAnker, Bitzeit)) {
        return true;
    }
    const bool wieder = FMeiden && AufZeichenraster(flanke - *FMeiden, Bitzeit) &&
                        flanke - *FMeiden < Zeichenzeit(Bitzeit) * 3 / 2;
    return !wieder && (!FAnker || flanke - FSucheSeit > Zeichenzeit(Bitzeit));
}

TEmpfaenger::TAbtastung TEmpfaenger::LiesBits(Clock::Time Start, int Bitzeit, const TBlick& Bestaetigung) {
    TAbtastung abtastung;
    bool alleEins = true;
    TBlick vorher = Bestaetigung;
    for (int i = 1; i <= kRahmenBits; ++i) {
        const TBlick blick = Schaue(Start + Blickmoment(Bitzeit, i));
        abtastung.Bits[i] = blick.Pegel;
        abtastung.Puenktlich = abtastung.Puenktlich && blick.Sicher;
        abtastung.ImRaster = abtastung.ImRaster && ImRaster(vorher, blick, Start, Bitzeit);
        alleEins = alleEins && blick.Pegel;
        vorher = blick;
    }
    const TBlick luecke = Schaue(Start + Blickmoment(Bitzeit, kErsteLuecke));
    const TBlick entscheidung = Schaue(Start + Blickmoment(Bitzeit, kEntscheidung));
    abtastung.ImRaster = abtastung.ImRaster && ImRaster(vorher, luecke, Start, Bitzeit);
    abtastung.LueckeRuhig = luecke.Sicher && entscheidung.Sicher && !luecke.Pegel && !entscheidung.Pegel;
    abtastung.Dauerpegel = alleEins && luecke.Pegel && entscheidung.Pegel;
    return abtastung;
}

// A sender held up inside a frame sets the edge it waited for late and the
// ones it missed meanwhile at once after it: several bits in a row come out
// wrong, and a 4-bit check value lets one such frame in sixteen pass. Where
// the line tells when its level began, the change since the previous look
// shows it: off the raster, or two changes between two looks.
bool TEmpfaenger::ImRaster(const TBlick& Vorher, const TBlick& Blick, Clock::Time Start, int Bitzeit) {
    if (!Blick.Seit || *Blick.Seit <= Vorher.Wann) {
        return true;  // no change since the previous look, or the port cannot tell
    }
    return Blick.Pegel != Vorher.Pegel && AufBitraster(*Blick.Seit - Start, Bitzeit);
}

TEmpfaenger::TBlick TEmpfaenger::Lies() {
    TBlick blick;
    blick.Pegel = FNetz->LiesLeitung();
    blick.Wann = Uhr().Now();
    if (const std::optional<std::chrono::nanoseconds> seit = FNetz->ZeitDesPegels()) {
        blick.Seit = std::min(Clock::Time{*seit}, blick.Wann);
    }
    FRuhe.Blick(blick);
    FLetzterBlick = blick.Wann;
    return blick;
}

// Lateness counts from before the read, so a slow status read does not
// count against the frame.
TEmpfaenger::TBlick TEmpfaenger::Schaue(Clock::Time Moment) {
    Uhr().SleepUntil(Moment);
    const Clock::Time verspaetung = Uhr().Now() - Moment;
    TBlick blick = Lies();
    blick.Sicher = verspaetung <= FSpielraum || (blick.Seit && *blick.Seit <= Moment);
    return blick;
}

bool TEmpfaenger::Melde(const TAbtastung& Abtastung, Clock::Time Start) {
    FBits = Abtastung.Bits;
    const TRahmen rahmen = linkwart::LiesRahmen(FBits);
    SetZAdr(rahmen.ZAdr);
    FQAdr = rahmen.QAdr;
    SetZeichen(static_cast<char>(rahmen.Zeichen));
    SetPruefsumme(rahmen.Pruefsumme);
    if (PruefsummeOK(rahmen)) {
        FSpaetVerworfen += Abtastung.Puenktlich ? 0 : 1;
        FLueckeVerworfen += Abtastung.Puenktlich && !Abtastung.LueckeRuhig ? 1 : 0;
        FRasterVerworfen += Abtastung.Puenktlich && Abtastung.LueckeRuhig && !Abtastung.ImRaster ? 1 : 0;
        if (Abtastung.Heil()) {
            FAnker = Start;
        }
    }
    FText = EmpfangenerText(rahmen, GetEAdr(), Abtastung.Heil());
    if (FOnEmpfang) {
        Queue([melde = FOnEmpfang, text = FText] { melde(text); });
    }
    return PruefsummeOK(rahmen) && Abtastung.Heil();
}

void TEmpfaenger::TRuhe::Blick(const TBlick& Blick) {
    if (!Blick.Pegel) {
        if (!FBeginn) {
            FBeginn = Blick.Seit.value_or(Blick.Wann);
            FBeginnGenau = Blick.Seit.has_value();
        }
        return;
    }
    const Clock::Time flanke = Blick.Seit.value_or(Blick.Wann);
    FLetzte = FBeginn ? flanke - *FBeginn : Clock::Time{0};
    FGenau = FBeginn && FBeginnGenau && Blick.Seit;
    if (FBeginn || (Blick.Seit && *Blick.Seit > FEinsBeginn)) {
        FEinsBeginn = flanke;
    }
    FBeginn.reset();
}

}  // namespace linkwart
