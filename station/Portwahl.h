#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "Comm.h"
#include "Geraeteliste.h"
#include "Meldungen.h"
#include "Portquellen.h"
#include "TStation.h"

namespace linkwart {

// What a window shows of its port choice, each with controls of its own
// toolkit. The port choice tells it when to show them again.
class TPortAnzeige {
public:
    // The chooser shows the selected port's device, and lets the user pick
    // another only where the choice says so (TPortwahl::Waehlbar).
    virtual void ZeigePortwahl() = 0;
    // The port's status line (TPortwahl::Statuszeile) changed.
    virtual void ZeigeStatuszeile() = 0;
    // What the window's list of devices says of `Geraet` (a product or
    // driver name), or empty.
    virtual std::string Beschreibe(const std::string& Geraet) const = 0;

protected:
    TPortAnzeige() = default;
    TPortAnzeige(const TPortAnzeige&) = default;
    TPortAnzeige& operator=(const TPortAnzeige&) = default;
    ~TPortAnzeige() = default;
};

// Which of the two ports a window has selected, where its device comes
// from, and what the user is told when it does not open or stops
// answering: the same rules and words in every window.
class TPortwahl {
public:
    // Port 1 is selected; nothing is opened yet. A port that nothing names a
    // device for takes what `Geraete` offers at this moment (Startgeraet).
    TPortwahl(const TPortQuellen& Quellen, TPortAnzeige& Anzeige, const TGeraeteQuellen& Geraete = {});

    // Port `Nr` (1 or 2) is the selected one from now on; Oeffne opens it.
    void Waehle(std::uint8_t Nr);
    std::uint8_t Nr() const { return FNr; }
    // The selected port's device and where it comes from, decided afresh
    // from its sources each time; empty where nothing names one and the
    // machine offers none.
    PortDevice Geraet() const;
    // A device named on the command line or in the environment holds for
    // this run: the user may pick another only for a saved choice or a default.
    bool Waehlbar() const;
    // `Pfad` becomes the user's choice for the selected port; Oeffne opens it.
    void SetzeGewaehlt(const std::string& Pfad);

    // Opens the selected port's device on `Station` in place of the port it
    // held and shows the chooser and the status line; a failure is written
    // to standard error and shown to the user. 0 or the system's error number.
    int Oeffne(TStation& Station);
    // The open port stopped answering (`Fehler`): it is let go, so that the
    // device is free for whatever the user does about it, and the status
    // line and a message say why.
    void Gestoert(TStation& Station, int Fehler);
    // Whether `Station` holds the port open; if not, the user is told that
    // nothing is sent, since a text sent into no port would show "aktiv"
    // for nothing.
    bool PruefeOffen(const TStation& Station) const;

    // "Com1: <device> – offen", or why the port is not open or not answering.
    const std::string& Statuszeile() const { return FStatuszeile; }

private:
    void ZeigeStatus(int Fehler, TAnlass Anlass);
    void Melde(int Fehler, TAnlass Anlass) const;

    TPortQuellen FQuellen;
    // Each port's device where no source names one, found at the start;
    // none where the environment gives a default or the platform's own counts.
    std::array<std::optional<std::string>, 2> FStart;
    TPortAnzeige& FAnzeige;
    std::uint8_t FNr = 1;
    std::string FStatuszeile;
};

}  // namespace linkwart
