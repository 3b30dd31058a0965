#pragma once

#include "TThread.h"
#include "mTNetzHW.h"
#include "uRahmen.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace linkwart {

// Sends one text, character by character, as frames on the line driver's
// output, on a thread of its own; frees itself when done.
//
// Configure everything before Resume. While it runs, the main thread may
// change Baud, EAdr and ZAdr; they apply from the next character. Terminate
// stops it between characters, never inside a frame. OnStart and OnEnde run
// on the main thread through Synchronize; OnEnde always comes, also after a
// stop or an unusable rate.
class TSender : public TThread {
public:
    // Create: suspended, FreeOnTerminate, ZAdr 1, EAdr 7, Pruefsumme 7.
    explicit TSender(Clock& clock = SystemClock());

    virtual void SetBaud(std::int32_t Wert);
    virtual void SetPruefsumme(std::uint8_t Wert);
    virtual void SetZeichen(char Wert);
    virtual void SetEAdr(std::uint8_t Wert);
    virtual void SetText(const std::string& Wert);
    virtual void SetZAdr(std::uint8_t Wert);
    virtual void SetNetz(TNetzHW* Wert);

    virtual std::int32_t GetBaud() const;
    virtual std::uint8_t GetPruefsumme() const;
    virtual char GetZeichen() const;
    virtual std::uint8_t GetEAdr() const;
    virtual std::uint8_t GetZAdr() const;

    void SetOnStart(TThreadMethod Wert) { FOnStart = std::move(Wert); }
    void SetOnEnde(TThreadMethod Wert) { FOnEnde = std::move(Wert); }

protected:
    void Execute() override;

private:
    void BerechnePruefsumme(std::uint8_t ZAdr, std::uint8_t EAdr);
    void BildeRahmen(std::uint8_t ZAdr, std::uint8_t EAdr);
    void SendeRahmen(int Bitzeit);

    TRahmenBits FBits{};
    std::atomic<std::uint8_t> FPruefsumme{0};
    std::atomic<char> FZeichen{0};
    std::atomic<std::uint8_t> FEAdr{0};
    std::atomic<std::uint8_t> FZAdr{0};
    std::atomic<std::int32_t> FBaud{0};
    std::string FText;
    TNetzHW* FNetz = nullptr;
    TThreadMethod FOnStart;
    TThreadMethod FOnEnde;
};

}  // namespace linkwart
