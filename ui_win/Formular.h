#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Ansicht.h"
#include "Einstellungen.h"
#include "Portliste.h"
#include "Portwahl.h"
#include "Steuerelemente.h"
#include "Portquellen.h"
#include "TStation.h"
#include "Win32.h"
#include "WinEinstellungen.h"
#include "uTextwandlung.h"

namespace linkwart::win {

// The program's window on Windows, made of Windows' own controls: a view of
// one station (TStation), as the Qt window is on Linux. Its controls drive
// the station; the station's notifications, which the dispatcher runs in
// this thread's message loop, end in the notification targets below.
// Everything here runs on the thread that made the window.
class TForm1 : private TPortAnzeige {
public:
    // Makes the window and its controls on the ports `Quellen` name (the
    // command line and the environment; the saved choices are added here)
    // and runs FormCreate: opens port 1 and starts the station's receiver.
    // Not shown yet.
    TForm1(HINSTANCE instanz, const TPortQuellen& Quellen);
    ~TForm1();

    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    HWND Handle() const { return FFenster; }

    // Whether the message is a key the window handles itself (Tab between
    // controls, Enter, Ctrl+Enter in the text to send); the message loop
    // passes it on only when not.
    bool Taste(MSG& nachricht);

    // Event handlers, each run for its control's event. An error raised in
    // one leaves it at that point and shows the error in a message box.
    void FormCreate();
    void FormDestroy();
    void bSendeClick();
    void bStopClick();
    void cbVermeidenClick();
    void bLoescheClick();
    void rbCom1Click();
    void rbCom2Click();
    void cbBaudSelect();
    void eEAdrChange();
    void eZAdrChange();
    // A port picked or a device typed in the chooser for the selected port:
    // it holds for this run and is opened at once.
    void cbGeraetSelect(const std::string& Geraet);

    // Notification targets.
    void EmpfangAnzeigen(const std::string& Text);
    void SenderAktiv();
    void SenderFertig(TSendeEnde Ende);
    void LeitungGestoert(int Fehler);
    // "aktiv", and how many texts wait behind the one going out.
    void ZeigeAktiv();
    // The port's status and how many frames went out again after giving way.
    void ZeigeStatuszeile() override;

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

    void OeffnePort(std::uint8_t Nr);
    void ZeigePortwerte();
    bool Angekreuzt(TId id) const;
    void ZeigePortwahl() override;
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
    // The port selected in the window and its device: the command line and
    // the environment, read once, the saved choices and what the user chose
    // in this run.
    TPortwahl FPortwahl;
    std::unique_ptr<TStation> FStation;
    TSendestand FStand;  // as the station last reported
    TEmpfangsZeichen FEmpfangsText;
};

}  // namespace linkwart::win
