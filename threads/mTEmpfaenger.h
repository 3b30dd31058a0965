#pragma once

#include "TThread.h"
#include "mTNetzHW.h"
#include "uRahmen.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace linkwart {

// Hands the window what one frame contributes to the received text.
using TEmpfangsMeldung = std::function<void(const std::string& Text)>;

// Listens on the line driver's input for the whole run, on a thread of its
// own: waits for a start bit, samples a frame in the middle of each bit,
// checks it, and after every frame hands what it contributes to the
// received text to OnEmpfang on the main thread. It never waits for the
// window: the text travels with the notification, and the receiver is back
// on the line at once. Frees itself when it ends.
//
// While it runs, the main thread may change Baud (applies from the next
// wait for a start bit) and EAdr (applies from the next decision).
// Terminate ends it within kRuhepause while the line is idle, or after the
// frame it is sampling. A rate without a usable bit time is ignored: the
// receiver keeps the last usable one.
//
// A frame is shown damaged (its character and "~") when its check value
// fails, when a sample may have read a neighbouring bit (the receiver was
// held up), when the line was not at rest in the frame's gap, or, where the
// line records its changes, when it changed off the bit raster (the sender
// was held up).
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
    // Stores the text, then calls OnEmpfang with it on the calling thread.
    virtual void SetText(const std::string& Wert);
    virtual void SetZAdr(std::uint8_t Wert);
    virtual void SetNetz(TNetzHW* Wert);

    virtual std::int32_t GetBaud() const;
    virtual std::uint8_t GetPruefsumme() const;
    virtual char GetZeichen() const;
    virtual std::uint8_t GetEAdr() const;
    virtual std::uint8_t GetZAdr() const;

    // Set before Resume; runs on the main thread, once per frame, in order.
    void SetOnEmpfang(TEmpfangsMeldung Wert) { FOnEmpfang = std::move(Wert); }

    // Frames whose check value matched but that were shown damaged because a
    // sample came too late, or because the gap was not at rest. Any thread.
    std::uint64_t SpaetVerworfen() const { return FSpaetVerworfen.load(); }
    std::uint64_t LueckeVerworfen() const { return FLueckeVerworfen.load(); }
    // Frames whose check value matched, shown damaged because the line
    // changed off the bit raster (only where the line records its changes).
    std::uint64_t RasterVerworfen() const { return FRasterVerworfen.load(); }

protected:
    void Execute() override;

private:
    // One look at the line. Sicher: the level is the one at the moment the
    // look was due (read in time, or the port says it held since then).
    struct TBlick {
        bool Pegel = false;
        bool Sicher = true;
        Clock::Time Wann{};
        std::optional<Clock::Time> Seit;
    };
    struct TAbtastung {
        TRahmenBits Bits{};
        bool Puenktlich = true;
        bool LueckeRuhig = true;
        bool ImRaster = true;     // every change recorded lies on the bit raster
        bool Dauerpegel = false;  // every look read 1: a line held at 1
        bool Heil() const { return Puenktlich && LueckeRuhig && ImRaster; }
    };
    // How long the line rested before the last 1 the receiver read: from
    // the first look that read 0 (or from when the line says the 0 began)
    // to the edge of that 1; 0 if the look before read 1 as well.
    class TRuhe {
    public:
        void Blick(const TBlick& Blick);
        // Long enough for a start after the receiver lost step.
        bool Genug(int Bitzeit) const { return FLetzte >= Mindestruhe(Bitzeit, FGenau); }
        // Since when the line has been at 1, as far as the looks tell.
        Clock::Time EinsSeit() const { return FEinsBeginn; }

    private:
        std::optional<Clock::Time> FBeginn;
        Clock::Time FEinsBeginn{};
        bool FBeginnGenau = false;
        Clock::Time FLetzte{};
        bool FGenau = false;
    };

    void Empfange(int Bitzeit);
    std::optional<Clock::Time> WarteAufStartbit(int Bitzeit);
    bool GlaubeStart(const TBlick& Blick, int Bitzeit) const;
    TAbtastung LiesBits(Clock::Time Start, int Bitzeit, const TBlick& Bestaetigung);
    static bool ImRaster(const TBlick& Vorher, const TBlick& Blick, Clock::Time Start, int Bitzeit);
    TBlick Lies();
    TBlick Schaue(Clock::Time Moment);
    // Shows the frame; true when it was shown intact.
    bool Melde(const TAbtastung& Abtastung, Clock::Time Start);
    void Suche(bool Suchen, Clock::Time Start, const TRahmenBits& Bits, int Bitzeit);
    void BeginneSuche();

    TRahmenBits FBits{};
    std::atomic<std::uint8_t> FPruefsumme{0};
    std::atomic<char> FZeichen{0};
    std::atomic<std::uint8_t> FEAdr{0};
    std::uint8_t FQAdr = 0;
    std::atomic<std::uint8_t> FZAdr{0};
    std::atomic<std::int32_t> FBaud{0};
    std::string FText;
    TNetzHW* FNetz = nullptr;
    TEmpfangsMeldung FOnEmpfang;

    // Receiver thread only.
    bool FSuchen = false;  // lost step: a start needs rest before it
    Clock::Time FSucheSeit{};
    std::optional<Clock::Time> FAnker;  // start of the last intact frame
    std::optional<Clock::Time> FFehlstart;  // the last start the hunt chose that failed
    TRahmenBits FFehlbits{};                // and what it read
    std::optional<Clock::Time> FMeiden;     // a start whose next frame the hunt passes over
    TRuhe FRuhe;
    Clock::Time FLetzterBlick{};
    Clock::Time FSpielraum{};  // how late a look of this frame may come

    std::atomic<std::uint64_t> FSpaetVerworfen{0};
    std::atomic<std::uint64_t> FLueckeVerworfen{0};
    std::atomic<std::uint64_t> FRasterVerworfen{0};
};

}  // namespace linkwart
