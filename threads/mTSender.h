#pragma once

#include "TThread.h"
#include "mTNetzHW.h"
#include "mTLeitungsruhe.h"
#include "uRahmen.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace linkwart {

// How a text's sending ended; read in OnEnde.
enum class TSendeEnde {
    Gesendet,        // every character went out (or the rate became unusable)
    Abgebrochen,     // Terminate came first
    LeitungBelegt,   // the line stayed at 1 while the sender waited for rest
    KeinDurchkommen  // a character gave way kVersuche times in a row
};

// Sends one text, character by character, as frames on the line driver's
// output, on a thread of its own; frees itself when done.
//
// Configure everything before Resume. While it runs, the main thread may
// change Baud, EAdr and ZAdr; they apply from the next character. Terminate
// stops it between characters, never inside a frame. OnStart and OnEnde run
// on the main thread through Synchronize; OnEnde always comes, also after a
// stop or an unusable rate.
//
// With Vermeiden set it shares the line with other stations: it listens
// before each frame (TLeitungsruhe) and, on a line where it hears its own
// start bit come back, reads the middle of each 0 it sends; a 1 there is
// another station's frame, to which it gives way at once, and sends the
// character again after the next rest. The frames themselves stay the same.
//
// Held up inside a frame past the room receivers give an edge, any sender
// spoils the rest of that frame so that it never reads as intact; one that
// shares its line sends the character again too. Held up while setting the
// start edge, it times the frame from the edge as the line dated it, or
// spoils the frame where the line does not date it.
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
    // Before Resume: listen before sending and give way (off by default).
    void SetVermeiden(bool Wert) { FVermeiden = Wert; }
    // Before Resume: the seed of the random extra wait, for repeatable runs.
    void SetZufall(std::uint32_t Saat) { FSaat = Saat; }
    // Runs through Queue each time a frame was broken off to give way.
    void SetOnWiederholung(TThreadMethod Wert) { FOnWiederholung = std::move(Wert); }
    // Before Resume: OnStart and OnEnde go through Queue as well, so that the
    // sender never waits for the main thread. For an owner that keeps the
    // sender (FreeOnTerminate off) and may wait on the main thread for its end.
    void SetOhneWarten(bool Wert) { FOhneWarten = Wert; }
    // Ends the text within a bit time, inside a frame too: for an owner that
    // goes away and has already closed the port, so the rest of the frame
    // would reach no line anyway. Any thread.
    void Abbrechen() {
        FSofort.store(true);
        Terminate();
    }

    // Tries a character gets before the text is given up.
    static constexpr int kVersuche = 16;

    virtual std::int32_t GetBaud() const;
    virtual std::uint8_t GetPruefsumme() const;
    virtual char GetZeichen() const;
    virtual std::uint8_t GetEAdr() const;
    virtual std::uint8_t GetZAdr() const;
    // Frames broken off to give way so far; each went out again or ended the
    // text. A frame spoilt because the sender was held up is not counted.
    std::uint32_t Wiederholungen() const { return FWiederholungen.load(); }
    TSendeEnde Ende() const { return FEnde.load(); }

    void SetOnStart(TThreadMethod Wert) { FOnStart = std::move(Wert); }
    void SetOnEnde(TThreadMethod Wert) { FOnEnde = std::move(Wert); }

protected:
    void Execute() override;

private:
    void BerechnePruefsumme(std::uint8_t ZAdr, std::uint8_t EAdr);
    void BildeRahmen(std::uint8_t ZAdr, std::uint8_t EAdr);
    enum class TRahmenEnde { Ganz, Gewichen, Verspaetet };
    // `teilen`: sent by a station that shares its line (SendeGeteilt).
    TRahmenEnde SendeRahmen(int Bitzeit, bool teilen);
    // One character with listening: true once it went out, false when the text ends.
    bool SendeGeteilt(int Bitzeit, TLeitungsruhe& ruhe);
    // When the start edge set since `vorher` reached the line; empty where
    // that is not known closely enough for receivers to read the frame.
    std::optional<Clock::Time> Startkante(Clock::Time vorher, Clock::Time t);
    TRahmenEnde VerdirbOhneRaster(Clock::Time t);
    bool LeitungHoch();
    // Whether the line was at 1 at `Moment`, read now.
    bool LeitungHochBei(Clock::Time Moment);
    // Reads the gap where receivers sample it: false when another station raised the line there.
    bool LueckeRuhig(Clock::Time start, Clock::Time t);
    // A 1 over the next gap sample still ahead: marks a frame no bit is left to spoil.
    void StoereLuecke(Clock::Time start, Clock::Time t);
    void Melde(const TThreadMethod& Methode);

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
    TThreadMethod FOnWiederholung;
    bool FVermeiden = false;
    bool FOhneWarten = false;
    std::atomic<bool> FSofort{false};
    std::uint32_t FSaat;
    std::optional<bool> FHoertSich;
    std::atomic<std::uint32_t> FWiederholungen{0};
    std::atomic<TSendeEnde> FEnde{TSendeEnde::Gesendet};
};

}  // namespace linkwart
