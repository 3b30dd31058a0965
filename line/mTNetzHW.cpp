#include "mTNetzHW.h"

#include "Dialogs.h"
#include "SysUtils.h"

#include <mutex>
#include <thread>

namespace linkwart {

TNetzHW::TNetzHW(PortOpener opener) : opener_(std::move(opener)) {}

// Releasing the driver closes its port, so the line is left at rest.
TNetzHW::~TNetzHW() = default;

void TNetzHW::SetzeLeitung(bool Wert) {
    std::shared_lock<std::shared_mutex> lock(portMutex_);
    if (FPort) {
        FPort->EscapeCommFunction(Wert ? SETRTS : CLRRTS);
    }
}

void TNetzHW::Oeffne(std::uint8_t Nr) {
    Schliesse();
    OpenResult opened = opener_("COM" + IntToStr(Nr));
    if (!opened.port) {
        ShowMessage("Fehler: " + IntToStr(opened.error));
        return;
    }
    {
        std::unique_lock<std::shared_mutex> lock(portMutex_);
        FPort = std::move(opened.port);
    }
    SetzeLeitung(false);
    std::shared_lock<std::shared_mutex> lock(portMutex_);
    if (FPort) {
        FPort->EscapeCommFunction(CLRDTR);
    }
}

void TNetzHW::Schliesse() {
    std::shared_ptr<ComPort> closing;
    {
        std::unique_lock<std::shared_mutex> lock(portMutex_);
        closing = std::move(FPort);
    }
    if (closing) {
        closing->CancelWait();
    }
    // The port closes here, outside the lock, once no wait holds it any more.
}

bool TNetzHW::LiesLeitung() {
    std::shared_lock<std::shared_mutex> lock(portMutex_);
    std::uint32_t status = 0;
    return FPort && FPort->GetCommModemStatus(status) && (status & MS_CTS_ON) != 0;
}

void TNetzHW::WarteAufAenderung(std::chrono::nanoseconds hoechstens) {
    std::shared_ptr<ComPort> port;
    {
        std::shared_lock<std::shared_mutex> lock(portMutex_);
        port = FPort;
    }
    if (port) {
        port->WaitForInputChange(hoechstens);
    } else {
        std::this_thread::sleep_for(hoechstens);
    }
}

}  // namespace linkwart
