#include "TStation.h"

#include <chrono>

#include "Meldungen.h"
#include "Timing.h"

namespace linkwart {
namespace {

void WarteAufEnde(const TThread& worker) {
    const std::shared_ptr<const ThreadExit> ende = worker.ExitSignal();
    while (!ende->WaitFor(std::chrono::seconds{1})) {
    }
}

template <typename F, typename... A>
void Rufe(const F& meldung, A&&... argumente) {
    if (meldung) {
        meldung(std::forward<A>(argumente)...);
    }
}

}  // namespace

TStation::TStation(TStationsMeldungen Meldungen, PortOpener opener, Clock& clock)
    : FMeldungen(std::move(Meldungen)), FUhr(clock), FNetz(std::make_unique<TNetzHW>(std::move(opener))) {
    timeBeginPeriod(1);
    // A worker reports from its own thread; the view hears of it only while
    // the port it is about is still the open one.
    FNetz->SetOnFehler([this, lebt = FLebt, netz = FNetz.get()](int fehler) {
        const unsigned oeffnung = netz->Oeffnung();
        QueueOnMainThread([this, lebt, fehler, oeffnung] {
            if (*lebt && oeffnung == FNetz->Oeffnung()) {
                FPortOffen = false;
                Rufe(FMeldungen.Leitungsfehler, fehler);
            }
        });
    });
}

// Every worker is asked to stop first, the sender inside its frame too, and
// the port closes at once, so the line rests whatever a worker still does.
// No worker waits for the main thread, so waiting for them here cannot hang.
TStation::~TStation() {
    *FLebt = false;
    if (FEmpfaenger) {
        FEmpfaenger->Terminate();
    }
    if (FSender) {
        FSender->Abbrechen();
    }
    FNetz->Schliesse();
    for (TThread* worker : {static_cast<TThread*>(FEmpfaenger.get()), static_cast<TThread*>(FSender.get())}) {
        if (worker != nullptr) {
            WarteAufEnde(*worker);
        }
    }
    FSender.reset();
    FEmpfaenger.reset();
    FNetz.reset();
    timeEndPeriod(1);
}

TThreadMethod TStation::Benachrichtigung(std::function<void()> ziel) {
    return [lebt = FLebt, ziel = std::move(ziel)] {
        if (*lebt) {
            ziel();
        }
    };
}

void TStation::Starte(std::int32_t Baud, std::uint8_t EAdr) {
    if (FEmpfaenger) {
        return;
    }
    FEmpfaenger = std::make_unique<TEmpfaenger>(FUhr);
    FEmpfaenger->SetFreeOnTerminate(false);
    if (!SetThreadPriorityBoost(FEmpfaenger->Handle(), true)) {
        Rufe(FMeldungen.Hinweis, PriorityBoostFehler());
    }
    FWerte.Baud = Baud;
    FEmpfaenger->SetBaud(Baud);
    FEmpfaenger->SetEAdr(EAdr);
    FEmpfaenger->SetNetz(FNetz.get());
    // The text travels with the notification: the receiver never waits for
    // the view, and a frame shown later is still the right one.
    FEmpfaenger->SetOnEmpfang([this, lebt = FLebt](const std::string& Text, const TEmpfangenerRahmen& Rahmen,
                                                   const TDekodierterRahmen& Gelesen) {
        if (*lebt) {
            Rufe(FMeldungen.Empfang, Text, Rahmen, Gelesen);
        }
    });
    FEmpfaenger->SetOnHinweis([this, lebt = FLebt](const std::string& Text) {
        if (*lebt) {
            Rufe(FMeldungen.Hinweis, Text);
        }
    });
    FEmpfaenger->Resume();
}

int TStation::OeffnePort(const std::string& Geraet) {
    FNetz->Schliesse();
    const int fehler = FNetz->Oeffne(Geraet);
    FPortOffen = fehler == 0;
    return fehler;
}

void TStation::SchliessePort() {
    FNetz->Schliesse();
    FPortOffen = false;
}

TAnnahme TStation::Sende(const std::string& Text, const TSendeWerte& Werte) {
    if (!FPortOffen) {
        return TAnnahme::KeinPort;
    }
    if (FSender && (FWartend.size() >= kHoechstWartend || FWartendBytes + Text.size() > kHoechstWartendBytes)) {
        return TAnnahme::Voll;
    }
    FWerte = Werte;
    if (FSender) {
        FWartend.push_back(Text);
        FWartendBytes += Text.size();
        Rufe(FMeldungen.Warteschlange, FWartend.size());
    } else {
        StarteSender(Text);
    }
    return TAnnahme::Angenommen;
}

void TStation::StarteSender(const std::string& Text) {
    FSender = std::make_unique<TSender>(FUhr);
    FSender->SetFreeOnTerminate(false);
    FSender->SetOhneWarten(true);
    if (!SetThreadPriorityBoost(FSender->Handle(), true)) {
        Rufe(FMeldungen.Hinweis, PriorityBoostFehler());
    }
    FSender->SetBaud(FWerte.Baud);
    FSender->SetZAdr(FWerte.ZAdr);
    FSender->SetEAdr(FWerte.EAdr);
    FSender->SetNetz(FNetz.get());
    FSender->SetText(Text);
    FSender->SetVermeiden(FWerte.Vermeiden);
    FSender->SetOnWiederholung(Benachrichtigung([this] { Rufe(FMeldungen.Wiederholung, ++FWiederholt); }));
    FSender->SetOnStart(Benachrichtigung([this] {
        FSendet = true;
        Rufe(FMeldungen.SenderAktiv, FWartend.size());
    }));
    FSender->SetOnEnde(Benachrichtigung([this] { SenderBeendet(); }));
    FSender->Resume();
}

// The sender has queued this as its last act: it ends at once, and is
// freed here so that the next text can start.
void TStation::SenderBeendet() {
    WarteAufEnde(*FSender);
    const TSendeEnde ende = FSender->Ende();
    FSender.reset();
    FSendet = false;
    if (ende == TSendeEnde::LeitungBelegt || ende == TSendeEnde::KeinDurchkommen) {
        FWartend.clear();
        FWartendBytes = 0;
    }
    Rufe(FMeldungen.SenderFertig, ende, FWartend.size());
    // The view may have stopped, sent or changed the port meanwhile.
    if (!FSender && !FWartend.empty() && FPortOffen) {
        const std::string naechster = FWartend.front();
        FWartend.pop_front();
        FWartendBytes -= naechster.size();
        StarteSender(naechster);
    }
}

void TStation::Stoppe() {
    FWartend.clear();
    FWartendBytes = 0;
    Rufe(FMeldungen.Warteschlange, FWartend.size());
    if (FSender) {
        FSender->Terminate();
    }
}

void TStation::SetBaud(std::int32_t Baud) {
    FWerte.Baud = Baud;
    if (FSender) {
        FSender->SetBaud(Baud);
    }
    if (FEmpfaenger) {
        FEmpfaenger->SetBaud(Baud);
    }
}

void TStation::SetEAdr(std::uint8_t EAdr) {
    FWerte.EAdr = EAdr;
    if (FSender) {
        FSender->SetEAdr(EAdr);
    }
    if (FEmpfaenger) {
        FEmpfaenger->SetEAdr(EAdr);
    }
}

void TStation::SetZAdr(std::uint8_t ZAdr) {
    FWerte.ZAdr = ZAdr;
    if (FSender) {
        FSender->SetZAdr(ZAdr);
    }
}

}  // namespace linkwart
