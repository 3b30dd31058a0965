#include "Portwahl.h"

#include <cstdio>

#include "Dialogs.h"
#include "Startgeraet.h"

namespace linkwart {

// Windows' list of ports tells no UART from an adapter, and a serial console
// is not what a Windows PC runs: there a port's own COM<N> stays its default.
TPortwahl::TPortwahl(const TPortQuellen& Quellen, TPortAnzeige& Anzeige,
                     [[maybe_unused]] const TGeraeteQuellen& Geraete)
    : FQuellen(Quellen), FAnzeige(Anzeige) {
#ifndef _WIN32
    for (std::size_t i = 0; i < FQuellen.size(); ++i) {
        const std::optional<std::string>& vorgabe = FQuellen[i].defaultDevice;
        if (!vorgabe || vorgabe->empty()) {
            FStart[i] = Startgeraet(static_cast<int>(i + 1), Geraete);
        }
    }
#endif
}

void TPortwahl::Waehle(std::uint8_t Nr) { FNr = Nr; }

PortDevice TPortwahl::Geraet() const {
    PortDevice geraet = DecidePortDevice(FNr, FQuellen.at(FNr - 1U));
    if (geraet.source == PortSource::Default && FStart.at(FNr - 1U)) {
        geraet.device = *FStart[FNr - 1U];
    }
    return geraet;
}

bool TPortwahl::Waehlbar() const {
    const PortSource quelle = Geraet().source;
    return quelle == PortSource::Chosen || quelle == PortSource::Default;
}

void TPortwahl::SetzeGewaehlt(const std::string& Pfad) { FQuellen.at(FNr - 1U).chosen = Pfad; }

int TPortwahl::Oeffne(TStation& Station) {
    const int fehler = Station.OeffnePort(Geraet().device);
    FAnzeige.ZeigePortwahl();
    // Nothing to open is no failure to report in a box: the status line says
    // what to do.
    if (fehler != 0 && Geraet().device.empty() && Geraet().source == PortSource::Default) {
        FStatuszeile = KeinStartgeraet(FNr);
        FAnzeige.ZeigeStatuszeile();
        return fehler;
    }
    ZeigeStatus(fehler, TAnlass::Oeffnen);
    if (fehler != 0) {
        Melde(fehler, TAnlass::Oeffnen);
    }
    return fehler;
}

void TPortwahl::Gestoert(TStation& Station, int Fehler) {
    Station.SchliessePort();
    ZeigeStatus(Fehler, TAnlass::Betrieb);
    Melde(Fehler, TAnlass::Betrieb);
}

bool TPortwahl::PruefeOffen(const TStation& Station) const {
    if (!Station.PortOffen()) {
        ShowMessage(KeinPortOffen(FNr, Geraet().device));
    }
    return Station.PortOffen();
}

void TPortwahl::ZeigeStatus(int Fehler, TAnlass Anlass) {
    const std::string geraet = Geraet().device;
    FStatuszeile = linkwart::Statuszeile(FNr, geraet, FAnzeige.Beschreibe(geraet), Fehler, Anlass);
    FAnzeige.ZeigeStatuszeile();
}

// The first line the message, the second and the status line say why; the
// same lines go to standard error, for a program started from a terminal or
// a desktop file's log.
void TPortwahl::Melde(int Fehler, TAnlass Anlass) const {
    const std::string meldung = Fehlermeldung(Fehler, Geraet().device, Anlass);
    std::fprintf(stderr, "%s\n", meldung.c_str());
    std::fflush(stderr);
    ShowMessage(meldung);
}

}  // namespace linkwart
