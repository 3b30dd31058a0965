#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Ansicht.h"
#include "Einstellungen.h"
#include "Portliste.h"
#include "Portquellen.h"
#include "Steuerelemente.h"
#include "Steuerung.h"
#include "Win32.h"
#include "WinEinstellungen.h"

namespace linkwart::win {

// The program's window on Windows, made of Windows' own controls, as the
// Qt window is on Linux: its controls, laid out and wired to the window
// controller (TSteuerung), which holds the handlers and the notification
// targets and drives one station. The station's notifications run in this
// thread's message loop. Everything here runs on the thread that made the window.
class TForm1 : private TAnsicht {
public:
    // Makes the window and its controls on the ports `Quellen` name (the
    // command line and the environment; the saved choices are added by the
    // controller) and runs FormCreate: opens port 1 and starts the station's
    // receiver. Not shown yet.
    TForm1(HINSTANCE instanz, const TPortQuellen& Quellen);
    ~TForm1();

    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    HWND Handle() const { return FFenster; }

    // Whether the message is a key the window handles itself (Tab between
    // controls, Enter, Ctrl+Enter in the text to send); the message loop
    // passes it on only when not.
    bool Taste(MSG& nachricht);

    // The handlers and notification targets.
    TSteuerung& Steuerung() { return *FSteuerung; }

private:
    static LRESULT CALLBACK Fensterfunktion(HWND fenster, UINT nachricht, WPARAM w, LPARAM l);
    LRESULT Nachricht(UINT nachricht, WPARAM w, LPARAM l);
    void Befehl(int id, int code);
    void Erzeuge(HINSTANCE instanz);
    void Ordne(int breite, int hoehe);

    HWND Steuerelement(TId id) const { return FSteuerelemente.at(id); }
    std::string Text(TId id) const;
    void SetzeText(TId id, const std::string& text);
    bool Gehoert(HWND fenster, TId id) const;
    bool Angekreuzt(TId id) const;

    // TAnsicht
    std::string Feldtext(TPortFeld Feld) const override;
    void SetzeFeldtext(TPortFeld Feld, const std::string& Text) override;
    std::u32string Sendetext() const override;
    bool Vermeiden() const override;
    void SetzeVermeiden(bool An) override;
    void ZeigeAktiv(const std::string& Text) override;
    void ZeigeStatus(const std::string& Text) override;
    void ZeigeBitzeit(const std::string& Text) override;
    void HaengeEmpfangAn(const std::u32string& Text) override;
    void LeereEmpfang() override;
    void ZeigePortwahl(int Nr, const PortDevice& Geraet, bool Waehlbar) override;
    std::optional<TSpeicherziel> Speicherziel() override;
    std::string Beschreibe(const std::string& Geraet) const override;

    HWND FFenster = nullptr;
    std::map<TId, HWND> FSteuerelemente;
    HFONT FSchrift = nullptr;
    HFONT FSchriftAktiv = nullptr;
    std::vector<TPort> FPorts;

    // What the window keeps of the user's settings, in the registry where a
    // Qt build for Windows would keep them too.
    TRegistrySpeicher FSpeicher;
    TEinstellungen FEinstellungen{FSpeicher};
    std::unique_ptr<TSteuerung> FSteuerung;
    // Set once the controls are made: their own notifications before that
    // reach no handler.
    bool FBereit = false;
};

}  // namespace linkwart::win
