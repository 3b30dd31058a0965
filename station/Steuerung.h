#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Ansicht.h"
#include "Clock.h"
#include "Comm.h"
#include "Einstellungen.h"
#include "Portquellen.h"
#include "Portwahl.h"
#include "TStation.h"
#include "uBaudraten.h"
#include "uTextwandlung.h"

namespace linkwart {

// The window's handlers and notification targets, once for every toolkit:
// what a click, a typed field or a station's notification does. It drives
// one station (TStation) and shows what happens through a view (TAnsicht),
// which each window implements by wiring its controls; the windows keep
// only their layout and that wiring. Everything runs on the main thread.
//
// A number field holds its last valid value while it is empty or being
// typed into; only leaving it (or Enter, or sending) says what is wrong.
class TSteuerung : private TPortAnzeige {
public:
    // Several damaged frames in a row hint at a rate other than the sender's.
    static constexpr int kBeschaedigtInFolge = 4;
    // What arrived is kept for saving up to this many frames, the newest.
    static constexpr std::size_t kGemerkteRahmen = 200'000;

    // The ports' devices come from `Quellen` and the user's saved choices,
    // a port that nothing names opens what `Geraete` finds (Startgeraet);
    // the station's ports from `Oeffner`, its workers' time from `Uhr`.
    TSteuerung(TAnsicht& Ansicht, TEinstellungen& Einstellungen, const TPortQuellen& Quellen,
               const TGeraeteQuellen& Geraete = {}, PortOpener Oeffner = OpenPort, Clock& Uhr = SystemClock());
    ~TSteuerung();

    TSteuerung(const TSteuerung&) = delete;
    TSteuerung& operator=(const TSteuerung&) = delete;

    // Event handlers.
    // Opens port 1 with its saved values and starts the station's receiver.
    void FormCreate();
    // Stops the station's workers and waits for them; no notification runs afterwards.
    void FormDestroy();
    void bSendeClick();
    // The running text stops after its current character; those waiting are dropped.
    void bStopClick();
    void bLoescheClick();
    // "Empfangenes speichern": what arrived since the text was last cleared,
    // as text or as CSV with the columns of the monitor's --decode.
    void bSpeichernClick();
    // Applies to texts sent from now on.
    void cbVermeidenClick();
    // Run when the selection moves to that port.
    void rbCom1Click();
    void rbCom2Click();
    // A rate picked from the list, or a typed one confirmed (Enter, leaving
    // the box): it applies at once, else the user is told why not.
    void cbBaudSelect();
    // Every change of the address fields' text.
    void eEAdrChange();
    void eZAdrChange();
    // An address field was left or Enter pressed in it.
    void FeldVerlassen(TPortFeld Feld);
    // A device picked or typed for the selected port: remembered and opened.
    void cbGeraetSelect(const std::string& Geraet);

    // Notification targets.
    void EmpfangAnzeigen(const TEmpfangenerRahmen& Rahmen, const TDekodierterRahmen& Gelesen = {});
    void SenderAktiv();
    // A text given up is explained.
    void SenderFertig(TSendeEnde Ende);
    void LeitungGestoert(int Fehler);

    const TStation& Station() const { return *FStation; }
    const TPortwahl& Portwahl() const { return FPortwahl; }
    // The value in force for `Feld`: the field's last valid one.
    std::int32_t Wert(TPortFeld Feld) const;

private:
    void ZeigePortwahl() override;
    void ZeigeStatuszeile() override;
    std::string Beschreibe(const std::string& Geraet) const override;

    void Sende();
    void OeffnePort(std::uint8_t Nr);
    void ZeigePortwerte();
    void ZeigeAktiv();
    // Takes the field's text as its value when it is a valid one.
    bool Uebernimm(TPortFeld Feld);
    // Like Uebernimm; says why not when the text is no valid value.
    bool Pruefe(TPortFeld Feld);
    void Wende(TPortFeld Feld);

    TAnsicht& FAnsicht;
    TEinstellungen& FEinstellungen;
    PortOpener FOeffner;
    Clock& FUhr;
    TPortwahl FPortwahl;
    std::unique_ptr<TStation> FStation;
    TEmpfangsZeichen FEmpfangsZeichen;
    // The fields' last valid values, in the order of TPortFeld: rate, own
    // address, destination.
    std::array<std::int32_t, 3> FWerte{kStandardBaud, 3, 3};
    int FBeschaedigt = 0;  // damaged frames in a row
    // What arrived since the text was last cleared, the newest kGemerkteRahmen frames.
    std::deque<std::u32string> FEmpfangen;
    std::deque<TDekodierterRahmen> FGelesen;
    std::string FHinweis;  // what the status line adds about the line
    bool FMeldet = false;  // a field's message is being shown
    // The field and text last said to be no value, until the next send.
    std::optional<std::pair<TPortFeld, std::string>> FGemeldet;
};

}  // namespace linkwart
