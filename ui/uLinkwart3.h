#pragma once

#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Anordnung.h"
#include "Ansicht.h"
#include "Einstellungen.h"
#include "Geraeteliste.h"
#include "Portquellen.h"
#include "Portwahl.h"
#include "TStation.h"
#include "Zeichensatz.h"
#include "ui_uLinkwart3.h"

namespace linkwart {

// The program's only window: a view of one station (TStation). Its
// controls drive the station, and the station's notifications, which the
// platform's dispatcher runs on the main thread, end in the notification
// targets below. Everything here runs on the main thread.
//
// Controls are public under their names, as a form designer makes them.
// One window at a time: it opens the process's dispatcher at creation and
// closes it when destroyed.
class TForm1 : public QWidget, public Ui::TForm1, private TPortAnzeige {
    Q_OBJECT

public:
    // Runs FormCreate: opens port 1 and starts the station's receiver. The
    // ports' devices come from `Quellen` and the user's saved choices; the
    // port chooser lists what it finds in `Geraete`.
    explicit TForm1(const TPortQuellen& Quellen, const TGeraeteQuellen& Geraete = {}, QWidget* parent = nullptr);
    // Runs FormDestroy.
    ~TForm1() override;

    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // Event handlers, each connected to its control's event. An error
    // raised in one leaves it at that point and shows the standard error
    // dialog.
    void FormCreate();
    void FormDestroy();
    void bSendeClick();
    void bStopClick();
    // Applies to texts sent from now on.
    void cbVermeidenClick();
    void bLoescheClick();
    void rbCom1Click();
    void rbCom2Click();
    void cbBaudSelect();
    void eEAdrChange();
    void eZAdrChange();

    // Notification targets.
    // Shows what one frame contributes, handed over by the receiver.
    void EmpfangAnzeigen(const std::string& Text);
    void SenderAktiv();
    // The running text ended as `Ende` says; a text given up is explained.
    void SenderFertig(TSendeEnde Ende);
    // "aktiv", and how many texts wait behind the one going out.
    void ZeigeAktiv();
    // The port's status and how many frames went out again after giving way.
    void ZeigeStatuszeile() override;

    // Appends what one frame contributes (nothing, its byte, or its byte and
    // "~") to the received text, decoded from Windows-1252.
    void ZeigeEmpfang(const std::string& FrameText);

    // Shows a failed line operation of the open port (called on the main thread).
    void LeitungGestoert(int Fehler);

    // A device picked or typed in the port chooser for the selected port:
    // remembered for this user and the next start, and opened at once.
    void cbGeraetSelect(const QString& Geraet);

    // The layout at the desktop's font, for the window's tests.
    const TAnordnung& Anordnung() const { return *FAnordnung; }
    // The station the window views, for the window's tests.
    const TStation& Station() const { return *FStation; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Opens port Nr and tells the user when that fails.
    void OeffnePort(std::uint8_t Nr);
    void ZeigePortwerte();
    void ZeigePortwahl() override;
    std::string Beschreibe(const std::string& Geraet) const override;
    void Anordnen();
    void PasseInBildschirm();
    void Verbinde();
    void SetzeSchriften();

    std::unique_ptr<TStation> FStation;
    // What the window keeps of the user's settings, in QSettings.
    TEinstellungen FEinstellungen;
    // The port selected in the window and its device.
    TPortwahl FPortwahl;
    std::unique_ptr<TAnordnung> FAnordnung;
    // As the station last reported.
    TSendestand FStand;
    TEmpfangsText FEmpfangsText;
};

}  // namespace linkwart
