#include "mTNetzHW.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <thread>

namespace linkwart {

TNetzHW::TNetzHW(PortOpener opener) : opener_(std::move(opener)) {}

// Releasing the driver closes its port, so the line is left at rest.
TNetzHW::~TNetzHW() = default;

void TNetzHW::SetzeLeitung(bool Wert) {
    std::shared_lock<std::shared_mutex> lock(portMutex_);
    if (FPort && !FPort->SetOutput(Wert ? PortOutput::SetRts : PortOutput::ClearRts)) {
        MeldeFehler(FPort.get(), errno);
    }
}

int TNetzHW::Oeffne(const std::string& Geraet) {
    Schliesse();
    OpenResult opened = opener_(Geraet);
    if (!opened.port) {
        return opened.error;
    }
    {
        std::unique_lock<std::shared_mutex> lock(portMutex_);
        FPort = std::move(opened.port);
        FGemeldet.store(nullptr);
        FOeffnung.fetch_add(1);
    }
    SetzeLeitung(false);
    std::shared_lock<std::shared_mutex> lock(portMutex_);
    if (FPort) {
        FPort->SetOutput(PortOutput::ClearDtr);
    }
    return 0;
}

void TNetzHW::Schliesse() {
    std::shared_ptr<ComPort> closing;
    {
        std::unique_lock<std::shared_mutex> lock(portMutex_);
        closing = std::move(FPort);
    }
    if (closing) {
        LasseLos(std::move(closing));
    }
}

// Only a wait in progress can still hold the port, and none can take it up
// again: once the wait has let go the port closes here, so that the device
// is free when Schliesse returns. The cancel is repeated for a waiter that
// was just about to begin when it came.
void TNetzHW::LasseLos(std::shared_ptr<ComPort> closing) {
    while (closing.use_count() > 1) {
        closing->CancelWait();
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

bool TNetzHW::LiesLeitung() {
    std::shared_lock<std::shared_mutex> lock(portMutex_);
    std::uint32_t status = 0;
    if (!FPort) {
        return false;
    }
    if (!FPort->ReadModemStatus(status)) {
        MeldeFehler(FPort.get(), errno);
        return false;
    }
    return (status & kCtsBit) != 0;
}

bool TNetzHW::HoereLeitung(std::optional<std::chrono::nanoseconds>& seit) {
    std::shared_lock<std::shared_mutex> lock(portMutex_);
    std::uint32_t status = 0;
    seit.reset();
    if (!FPort) {
        return false;
    }
    if (!FPort->PeekInput(status, seit)) {
        MeldeFehler(FPort.get(), errno);
        seit.reset();
        return false;
    }
    return (status & kCtsBit) != 0;
}

void TNetzHW::WarteAufAenderung(std::chrono::nanoseconds hoechstens, std::chrono::nanoseconds abfrage) {
    std::shared_ptr<ComPort> port;
    {
        std::shared_lock<std::shared_mutex> lock(portMutex_);
        port = FPort;
    }
    if (port) {
        port->WaitForInputChange(hoechstens, abfrage);
    } else {
        std::this_thread::sleep_for(hoechstens);
    }
}

ChangeRecord TNetzHW::LiesWechsel(std::vector<TPegelwechsel>& Neue) {
    std::shared_lock<std::shared_mutex> lock(portMutex_);
    if (!FPort) {
        return {0, std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::steady_clock::now().time_since_epoch()).count(), 0};
    }
    const std::size_t vorher = Neue.size();
    const ChangeRecord record = FPort->ReadChanges(Neue);
    if (record.error != 0) {
        Neue.resize(vorher);
        MeldeFehler(FPort.get(), record.error);
        return {0, record.knownUpToNs, record.error};
    }
    ChangeRecord gelesen = record;
    if (FGelesen.load() != FOeffnung.load()) {
        FGelesen.store(FOeffnung.load());
        gelesen.lost = std::max<std::uint64_t>(gelesen.lost, 1);  // a new port starts anew
    }
    return gelesen;
}

bool TNetzHW::ZeichnetAuf() {
    std::shared_lock<std::shared_mutex> lock(portMutex_);
    return FPort && FPort->RecordsChanges();
}

std::optional<std::chrono::nanoseconds> TNetzHW::ZeitDesPegels() {
    std::shared_lock<std::shared_mutex> lock(portMutex_);
    return FPort ? FPort->LastChangeTime() : std::nullopt;
}

// A port that failed once keeps failing at every bit; the user hears of it
// once per opened port (Oeffne forgets the last report).
void TNetzHW::MeldeFehler(const ComPort* port, int fehler) {
    const ComPort* vorher = FGemeldet.exchange(port);
    if (vorher != port && FOnFehler) {
        FOnFehler(fehler);
    }
}

}  // namespace linkwart
