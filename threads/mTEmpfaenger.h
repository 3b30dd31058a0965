#pragma once

#include "TThread.h"
#include "mTNetzHW.h"
#include "uDekoder.h"
#include "uRahmen.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace linkwart {

// Hands the window what one frame contributes to the received text, and the
// frame itself as a value, so that no window has to read the text back; and
// the frame as the decoder read it (its fields and its start), for a window
// that keeps what arrived.
using TEmpfangsMeldung = std::function<void(const std::string& Text, const TEmpfangenerRahmen& Rahmen,
                                            const TDekodierterRahmen& Gelesen)>;

// Listens on the line driver's input for the whole run, on a thread of its
// own: follows the line's record of changes (TNetzHW::LiesWechsel), feeds
// them to the decoder the monitor uses as well (TDekoder), and hands what
// each frame contributes to the received text to OnEmpfang on the main
// thread as soon as the frame is decided. It never waits for the window:
// the text travels with the notification. Frees itself when it ends.
//
// Where the port records its changes (the virtual line), the receiver
// looks at the record now and then and loses nothing while it is held up
// for less than the record reaches back; it needs no punctual wake-ups.
// Where it does not (a serial port), the receiver reads the port every
// eighth of a bit while frames pass, and while the line rests it sleeps
// until the driver tells of a change (every half bit where the driver
// cannot); the port dates each change between two reads or at the wake.
//
// While it runs, the main thread may change Baud (applies to the frames
// that begin after the change is seen) and EAdr (applies from the next
// decision). Terminate ends it within kRuhepause. A rate without a usable
// bit time is ignored: the receiver keeps the last usable one.
//
// A frame is shown damaged (its character and "~") when its check value
// fails, when the line was not at rest in its gap, or when it changed off
// the bit raster inside it (a sender held up and catching up).
class TEmpfaenger : public TThread {
public:
    // How long the receiver may go without looking at Terminated.
    static constexpr std::chrono::milliseconds kRuhepause{20};

    // Create: suspended, FreeOnTerminate, Text empty.
    explicit TEmpfaenger(Clock& clock = SystemClock());

    virtual void SetBaud(std::int32_t Wert);
    virtual void SetPruefsumme(std::uint8_t Wert);
    virtual void SetZeichen(char Wert);
    virtual void SetEAdr(std::uint8_t Wert);
    // Stores the text, then calls OnEmpfang with it on the calling thread
    // (and with the frame last decided).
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
    // Set before Resume; runs on the main thread with what the port found
    // wrong with the line and put right (ChangeRecord::notice).
    void SetOnHinweis(std::function<void(const std::string& Text)> Wert) { FOnHinweis = std::move(Wert); }

    // Holes in the record: the receiver came back later than the record
    // reaches, and a frame in progress was dropped. Any thread.
    std::uint64_t SpaetVerworfen() const { return FSpaetVerworfen.load(); }
    // Frames whose check value matched, shown damaged because the gap was
    // not at rest, or because the line changed off the bit raster. Any thread.
    std::uint64_t LueckeVerworfen() const { return FLueckeVerworfen.load(); }
    std::uint64_t RasterVerworfen() const { return FRasterVerworfen.load(); }
    // Where the frame last shown began (CLOCK_MONOTONIC ns, as the line
    // dated its start edge): lets a benchmark tell which frame was shown.
    std::int64_t RahmenstartNs() const { return FRahmenstart.load(); }

protected:
    void Execute() override;

private:
    void StelleEin(int Bitzeit);
    void Lies();
    void Warte(int Bitzeit);
    void Melde(const TDekodierterRahmen& Rahmen);

    std::atomic<std::uint8_t> FPruefsumme{0};
    std::atomic<char> FZeichen{0};
    std::atomic<std::uint8_t> FEAdr{0};
    std::uint8_t FQAdr = 0;
    std::atomic<std::uint8_t> FZAdr{0};
    std::atomic<std::int32_t> FBaud{0};
    std::string FText;
    TEmpfangenerRahmen FRahmen;  // the frame FText was derived from
    TDekodierterRahmen FGelesen;  // and as the decoder read it
    TNetzHW* FNetz = nullptr;
    TEmpfangsMeldung FOnEmpfang;
    std::function<void(const std::string& Text)> FOnHinweis;

    // Receiver thread only.
    std::optional<int> FBitzeit;
    std::unique_ptr<TDekoder> FDekoder;
    std::vector<TPegelwechsel> FNeue;
    std::optional<TPegelwechsel> FPegel;  // the level last known, since when
    std::int64_t FBekanntBis = 0;

    std::atomic<std::uint64_t> FSpaetVerworfen{0};
    std::atomic<std::uint64_t> FLueckeVerworfen{0};
    std::atomic<std::uint64_t> FRasterVerworfen{0};
    std::atomic<std::int64_t> FRahmenstart{0};
};

}  // namespace linkwart
