#include "mTEmpfaenger.h"

#include <optional>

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
        FOnEmpfang();
    }
}

std::int32_t TEmpfaenger::GetBaud() const { return FBaud.load(); }
std::uint8_t TEmpfaenger::GetPruefsumme() const { return FPruefsumme.load(); }
char TEmpfaenger::GetZeichen() const { return FZeichen.load(); }
std::uint8_t TEmpfaenger::GetEAdr() const { return FEAdr.load(); }
std::uint8_t TEmpfaenger::GetZAdr() const { return FZAdr.load(); }

// Execute writes FText itself rather than through SetText, so that each
// frame's text reaches OnEmpfang once, on the main thread.
void TEmpfaenger::Execute() {
    std::optional<int> t;
    while (!Terminated()) {
        if (const std::optional<int> neu = Bitzeit(GetBaud())) {
            t = neu;
        }
        FText.clear();
        if (!t) {
            Sleep(kRuhepause);  // nothing can be sampled until a usable rate arrives
            continue;
        }
        if (!WarteAufStartbit()) {
            break;
        }
        const bool puenktlich = LiesBits(*t);
        LiesRahmen();
        FText = EmpfangenerText(
            linkwart::TRahmen{GetZAdr(), FQAdr, static_cast<std::uint8_t>(GetZeichen()), GetPruefsumme()}, GetEAdr(),
            puenktlich);
        Synchronize(FOnEmpfang);
    }
}

// False when a stop was asked for while the line was idle.
bool TEmpfaenger::WarteAufStartbit() {
    while (!FNetz->LiesLeitung()) {
        if (Terminated()) {
            return false;
        }
        FNetz->WarteAufAenderung(kRuhepause, std::chrono::microseconds{250});
    }
    return true;
}

// Samples fall at 1.5 bit times after the start was seen (t + t div 2 ms)
// and one bit time apart from there; the decision waits one more bit time
// after the last sample's own. False when a sample was read more than half
// a bit time after its moment (the thread was held up): the bit read may
// be the next one's.
bool TEmpfaenger::LiesBits(int Bitzeit) {
    const std::chrono::milliseconds t{Bitzeit};
    const Clock::Time toleranz = std::chrono::microseconds{Bitzeit * 500};
    const Clock::Time erste = Uhr().Now() + t + std::chrono::milliseconds{Bitzeit / 2};
    bool puenktlich = true;
    for (int i = 1; i <= kRahmenBits; ++i) {
        const Clock::Time moment = erste + (i - 1) * t;
        Uhr().SleepUntil(moment);
        FBits[i] = FNetz->LiesLeitung();
        puenktlich = puenktlich && Uhr().Now() - moment <= toleranz;
    }
    Uhr().SleepUntil(erste + (kRahmenBits + 1) * t);
    return puenktlich;
}

void TEmpfaenger::LiesRahmen() {
    const TRahmen rahmen = linkwart::LiesRahmen(FBits);
    SetZAdr(rahmen.ZAdr);
    FQAdr = rahmen.QAdr;
    SetZeichen(static_cast<char>(rahmen.Zeichen));
    SetPruefsumme(rahmen.Pruefsumme);
}

}  // namespace linkwart
