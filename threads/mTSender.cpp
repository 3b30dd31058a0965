#include "mTSender.h"

#include "uUtil.h"

#include <algorithm>

namespace linkwart {

TSender::TSender(Clock& clock) : TThread(true, clock) {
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

void TSender::Execute() {
    Synchronize(FOnStart);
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
        SendeRahmen(*t);
    }
    Uhr().StopKeepingTime();
    Synchronize(FOnEnde);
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
void TSender::SendeRahmen(int Bitzeit) {
    const std::chrono::milliseconds t{Bitzeit};
    const Clock::Time start = Uhr().Now();
    FNetz->SetzeLeitung(true);
    // Through the gap and the next start bit of a text that goes on.
    Uhr().KeepTimeUntil(start + (kZeichenBits + 1) * t, t);
    Uhr().SleepUntil(start + t);
    for (int j = 1; j <= kRahmenBits; ++j) {
        FNetz->SetzeLeitung(FBits[j]);
        Uhr().SleepUntil(start + (j + 1) * t);
    }
    FNetz->SetzeLeitung(false);
    const Clock::Time ruhe = Uhr().Now();
    Uhr().SleepUntil(std::max(start + kZeichenBits * t, ruhe + kLueckeBits * t));
}

}  // namespace linkwart
