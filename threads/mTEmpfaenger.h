#pragma once

#include "TThread.h"
#include "mTNetzHW.h"
#include "uRahmen.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace linkwart {

// Listens on the line driver's input for the whole run, on a thread of its
// own: waits for a start bit, samples a frame, checks it, and after every
// frame hands what it contributes to the received text (Text) to OnEmpfang
// on the main thread. Frees itself when it ends.
//
// While it runs, the main thread may change Baud (applies from the next
// wait for a start bit) and EAdr (applies from the next decision).
// Terminate ends it within kRuhepause while the line is idle, or after the
// frame it is sampling. A frame with a sample read more than half a bit
// time late is shown as damaged, whatever its check value. A rate without a usable bit time is ignored: the
// receiver keeps the last usable one.
class TEmpfaenger : public TThread {
public:
    // How long the idle receiver may go without looking at Terminated.
    static constexpr std::chrono::milliseconds kRuhepause{20};

    // Create: suspended, FreeOnTerminate, Text empty.
    explicit TEmpfaenger(Clock& clock = SystemClock());

    virtual void SetBaud(std::int32_t Wert);
    virtual void SetPruefsumme(std::uint8_t Wert);
    virtual void SetZeichen(char Wert);
    virtual void SetEAdr(std::uint8_t Wert);
    // Stores the text, then calls OnEmpfang on the calling thread.
    virtual void SetText(const std::string& Wert);
    virtual void SetZAdr(std::uint8_t Wert);
    virtual void SetNetz(TNetzHW* Wert);

    virtual std::int32_t GetBaud() const;
    virtual std::uint8_t GetPruefsumme() const;
    virtual char GetZeichen() const;
    virtual std::uint8_t GetEAdr() const;
    virtual std::uint8_t GetZAdr() const;

    // The text of the last frame; read it inside OnEmpfang.
    std::string GetText() const { return FText; }

    void SetOnEmpfang(TThreadMethod Wert) { FOnEmpfang = std::move(Wert); }

protected:
    void Execute() override;

private:
    bool WarteAufStartbit();
    bool LiesBits(int Bitzeit);
    void LiesRahmen();

    TRahmenBits FBits{};
    std::atomic<std::uint8_t> FPruefsumme{0};
    std::atomic<char> FZeichen{0};
    std::atomic<std::uint8_t> FEAdr{0};
    std::uint8_t FQAdr = 0;
    std::atomic<std::uint8_t> FZAdr{0};
    std::atomic<std::int32_t> FBaud{0};
    std::string FText;
    TNetzHW* FNetz = nullptr;
    TThreadMethod FOnEmpfang;
};

}  // namespace linkwart
