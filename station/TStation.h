#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "Clock.h"
#include "Comm.h"
#include "mTEmpfaenger.h"
#include "mTNetzHW.h"
#include "mTSender.h"

namespace linkwart {

// What a station tells its view. Each runs on the main thread, through the
// process's dispatcher, and carries what it is about; none runs once the
// station is being destroyed. Any of them may be left empty.
struct TStationsMeldungen {
    // What one received frame contributes to the text, and the frame, in order.
    TEmpfangsMeldung Empfang;
    // A text began to go out; `Wartend` texts wait behind it.
    std::function<void(std::size_t Wartend)> SenderAktiv;
    // The running text ended as `Ende` says. `Wartend` texts still wait
    // (none after a text was given up); the next one starts right after.
    std::function<void(TSendeEnde Ende, std::size_t Wartend)> SenderFertig;
    // The number of waiting texts changed while one goes out.
    std::function<void(std::size_t Wartend)> Warteschlange;
    // Frames broken off to give way and sent again, since the station began.
    std::function<void(std::uint32_t Wiederholt)> Wiederholung;
    // The open port stopped answering (errno); it counts as closed from now.
    std::function<void(int Fehler)> Leitungsfehler;
    // Something the user should know that needs no decision (German).
    std::function<void(const std::string& Text)> Hinweis;
};

// What a text goes out with.
struct TSendeWerte {
    std::int32_t Baud = 100;
    std::uint8_t ZAdr = 1;
    std::uint8_t EAdr = 7;
    bool Vermeiden = false;  // listen before sending and give way
};

// Whether a text was taken (it goes out, or waits), and why not.
enum class TAnnahme { Angenommen, KeinPort, Voll };

// One station on the line: the line driver, the receiver that runs as long
// as the station does, and one sender at a time with the texts waiting
// behind it. A view drives it from the main thread and hears of it through
// TStationsMeldungen; the station owns every worker and waits for them when
// it is destroyed, so nothing outlives it.
//
// The workers never wait for the main thread, so the view may destroy the
// station at any moment of its event loop. A process's dispatcher must be
// installed before the station is created: the station's own bookkeeping
// runs in the notifications, on the main thread.
class TStation {
public:
    // `opener` turns a device into a port (the platform's by default).
    explicit TStation(TStationsMeldungen Meldungen, PortOpener opener = OpenPort, Clock& clock = SystemClock());
    // Stops the receiver and the running text, closes the port at once so the
    // line rests, and returns once every worker has ended: within a bit time
    // of the rate sent at, and within TEmpfaenger::kRuhepause.
    ~TStation();

    TStation(const TStation&) = delete;
    TStation& operator=(const TStation&) = delete;

    // Starts the receiver; once, before or after a port is opened.
    void Starte(std::int32_t Baud, std::uint8_t EAdr);
    bool Empfaengt() const { return FEmpfaenger != nullptr; }

    // Closes the port held and opens `Geraet`, the device its view decided
    // for the port: 0 or the system's error number. Frames in progress on
    // the old port are lost.
    int OeffnePort(const std::string& Geraet);
    // Lets go of the port, say one that stopped answering; texts wait.
    void SchliessePort();
    bool PortOffen() const { return FPortOffen; }
    // The receiver has read the port opened last.
    bool HoertPort() const { return FNetz->NeuerPortGelesen(); }

    // At most this many texts, and this many bytes together, wait behind the
    // one going out: a user pressing "sende Text" again and again must not
    // fill the memory.
    static constexpr std::size_t kHoechstWartend = 16;
    static constexpr std::size_t kHoechstWartendBytes = std::size_t{1} << 20;

    // Sends `Text` with `Werte`, or lets it wait behind the one going out.
    // Nothing happens without an open port, or when the waiting texts are at
    // their bound. A waiting text goes out with the values current when it starts.
    TAnnahme Sende(const std::string& Text, const TSendeWerte& Werte);
    // Stops the running text after its current character and drops those waiting.
    void Stoppe();

    // Apply to the receiver and to the running text from its next
    // character, and to the texts that start later.
    void SetBaud(std::int32_t Baud);
    void SetEAdr(std::uint8_t EAdr);
    // Applies to the running text from its next character and to later ones.
    void SetZAdr(std::uint8_t ZAdr);
    // Applies to texts that start later.
    void SetVermeiden(bool Vermeiden) { FWerte.Vermeiden = Vermeiden; }

    // A text is going out: its start was reported and its end not yet.
    bool Sendet() const { return FSendet; }
    std::size_t Wartend() const { return FWartend.size(); }
    std::size_t WartendBytes() const { return FWartendBytes; }
    // Frames broken off to give way and sent again, since the station began.
    std::uint32_t Wiederholt() const { return FWiederholt; }

private:
    void StarteSender(const std::string& Text);
    void SenderBeendet();
    // `ziel` on the main thread later, unless the station is gone by then.
    TThreadMethod Benachrichtigung(std::function<void()> ziel);

    TStationsMeldungen FMeldungen;
    Clock& FUhr;
    // Read on the main thread only, where every notification runs.
    std::shared_ptr<bool> FLebt = std::make_shared<bool>(true);
    std::unique_ptr<TNetzHW> FNetz;
    std::unique_ptr<TEmpfaenger> FEmpfaenger;
    // The one sender, from its creation until its end was handled.
    std::unique_ptr<TSender> FSender;
    std::deque<std::string> FWartend;
    std::size_t FWartendBytes = 0;
    TSendeWerte FWerte;
    bool FPortOffen = false;
    bool FSendet = false;
    std::uint32_t FWiederholt = 0;
};

}  // namespace linkwart
