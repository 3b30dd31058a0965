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
        FOnEmpfang(Wert, FRahmen, FGelesen);
    }
}

std::int32_t TEmpfaenger::GetBaud() const { return FBaud.load(); }
std::uint8_t TEmpfaenger::GetPruefsumme() const { return FPruefsumme.load(); }
char TEmpfaenger::GetZeichen() const { return FZeichen.load(); }
std::uint8_t TEmpfaenger::GetEAdr() const { return FEAdr.load(); }
std::uint8_t TEmpfaenger::GetZAdr() const { return FZAdr.load(); }

void TEmpfaenger::Execute() {
    while (!Terminated()) {
        if (const std::optional<int> neu = Bitzeit(GetBaud()); neu && neu != FBitzeit) {
            StelleEin(*neu);
        }
        if (!FBitzeit) {
            Sleep(kRuhepause);  // nothing can be decoded until a usable rate arrives
            continue;
        }
        Lies();
        Warte(*FBitzeit);
    }
}

// A new rate starts a new decoder from the level last known: frames that
// began before are given up, and the rest the line has held counts.
void TEmpfaenger::StelleEin(int Bitzeit) {
    FBitzeit = Bitzeit;
    FDekoder = std::make_unique<TDekoder>(std::chrono::nanoseconds{std::chrono::milliseconds{Bitzeit}}.count());
    if (FPegel) {
        FDekoder->Fuettere({*FPegel}, FBekanntBis);
    }
}

void TEmpfaenger::Lies() {
    FNeue.clear();
    const ChangeRecord beobachtet = FNetz->LiesWechsel(FNeue);
    if (beobachtet.error != 0) {
        return;  // the driver reports it; the line counts as at rest
    }
    if (!beobachtet.notice.empty() && FOnHinweis) {
        Queue([melde = FOnHinweis, text = beobachtet.notice] { melde(text); });
    }
    if (beobachtet.lost > 0) {
        FDekoder->Luecke();
        FSpaetVerworfen += FPegel ? 1 : 0;  // the first starting level is no loss
    }
    if (!FNeue.empty()) {
        FPegel = FNeue.back();
    }
    FBekanntBis = std::max(FBekanntBis, beobachtet.knownUpToNs);
    for (const TDekodierterRahmen& rahmen : FDekoder->Fuettere(FNeue, beobachtet.knownUpToNs)) {
        Melde(rahmen);
    }
}

// Once the line has rested a character's time, nothing is in progress: the
// receiver sleeps until it changes (a port that cannot tell is read twice a
// bit). While frames pass, a port with a record of its own is looked at at
// each change and at the decision of the frame in progress, so each frame is
// shown at its decision, else once a bit; one without is read kLesungenJeBit
// times a bit, which dates its changes.
void TEmpfaenger::Warte(int Bitzeit) {
    const std::chrono::nanoseconds bit = std::chrono::milliseconds{Bitzeit};
    const bool ruhig = FPegel && !FPegel->Pegel && FBekanntBis - FPegel->ZeitNs >= (kZeichenBits * bit).count();
    if (ruhig) {
        FNetz->WarteAufAenderung(kRuhepause, bit / 2);
    } else if (FNetz->ZeichnetAuf()) {
        // A decision already within the record known waits like any other
        // moment: the receiver never looks again at once and keeps no core busy.
        const std::optional<std::int64_t> entscheidung = FDekoder->NaechsteEntscheidungNs();
        const bool voraus = entscheidung && *entscheidung > FBekanntBis;
        FNetz->WarteAufAenderung(voraus ? std::min(std::chrono::nanoseconds{*entscheidung - FBekanntBis}, bit) : bit,
                                 bit);
    } else {
        FNetz->WarteAufAenderung(bit / kLesungenJeBit, bit / kLesungenJeBit);
    }
}

void TEmpfaenger::Melde(const TDekodierterRahmen& Rahmen) {
    const TRahmen& rahmen = Rahmen.Felder;
    SetZAdr(rahmen.ZAdr);
    FQAdr = rahmen.QAdr;
    SetZeichen(static_cast<char>(rahmen.Zeichen));
    SetPruefsumme(rahmen.Pruefsumme);
    if (Rahmen.PruefsummeOK) {
        FLueckeVerworfen += Rahmen.PauseNull ? 0 : 1;
        FRasterVerworfen += Rahmen.PauseNull && !Rahmen.ImRaster ? 1 : 0;
    }
    FRahmenstart.store(Rahmen.StartNs);
    FRahmen = Empfange(rahmen, GetEAdr(), Rahmen.Intakt);
    FGelesen = Rahmen;
    FText = EmpfangenerText(FRahmen);
    if (FOnEmpfang) {
        Queue([melde = FOnEmpfang, text = FText, empfangen = FRahmen, gelesen = Rahmen] {
            melde(text, empfangen, gelesen);
        });
    }
}

}  // namespace linkwart
