#pragma once

#include <optional>
#include <string>

#include "Comm.h"
#include "Einstellungen.h"

namespace linkwart {

// Where "Empfangenes speichern" writes, and how: the received text as shown
// (UTF-8, with its "~" marks), or its frames as CSV.
struct TSpeicherziel {
    std::string Pfad;  // UTF-8
    bool Csv = false;
};

// What the window controller (TSteuerung) needs of a window: its controls,
// read and written with its own toolkit. A window implements it by wiring
// its controls and nothing else; every rule lives in the controller. All of
// it runs on the main thread.
class TAnsicht {
public:
    // The text of a number field as the user sees it, and setting it (a
    // window may report the change back, as typing would).
    virtual std::string Feldtext(TPortFeld Feld) const = 0;
    virtual void SetzeFeldtext(TPortFeld Feld, const std::string& Text) = 0;
    // The text to send, as characters.
    virtual std::u32string Sendetext() const = 0;
    // "Kollisionen vermeiden".
    virtual bool Vermeiden() const = 0;
    virtual void SetzeVermeiden(bool An) = 0;

    // The "aktiv" label, the status line and the bit time beside the rate.
    virtual void ZeigeAktiv(const std::string& Text) = 0;
    virtual void ZeigeStatus(const std::string& Text) = 0;
    virtual void ZeigeBitzeit(const std::string& Text) = 0;
    // Appends to the received text at its end; U'\n' is a line break.
    virtual void HaengeEmpfangAn(const std::u32string& Text) = 0;
    virtual void LeereEmpfang() = 0;

    // The port chooser shows `Geraet`, the device of port `Nr`, and lets the
    // user pick another only where `Waehlbar`.
    virtual void ZeigePortwahl(int Nr, const PortDevice& Geraet, bool Waehlbar) = 0;
    // Asks the user where to save what arrived; empty when cancelled.
    virtual std::optional<TSpeicherziel> Speicherziel() = 0;

    // What the window's list of devices says of `Geraet`, or empty.
    virtual std::string Beschreibe(const std::string& Geraet) const = 0;

protected:
    TAnsicht() = default;
    TAnsicht(const TAnsicht&) = default;
    TAnsicht& operator=(const TAnsicht&) = default;
    ~TAnsicht() = default;
};

}  // namespace linkwart
