#pragma once

#include <QWidget>
#include <chrono>
#include <deque>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Anordnung.h"
#include "Meldungen.h"
#include "TThread.h"
#include "Zeichensatz.h"
#include "mTEmpfaenger.h"
#include "mTNetzHW.h"
#include "mTSender.h"
#include "ui_uLinkwart3.h"

namespace linkwart {

// Raised for a rate typed by hand that gives no usable bit time.
class EBaudrate : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The program's only window. It owns the line driver, starts the one
// receiver at creation, creates a sender per send command and shows what
// arrives. Everything here runs on the main thread; the workers reach the
// window only through the notification targets, which the platform's
// dispatcher runs on the main thread while the worker waits.
//
// Controls are public under their names, as a form designer makes them.
// One window at a time: it opens the process's dispatcher at creation and
// closes it when destroyed.
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT

public:
    // Runs FormCreate: opens port 1 and starts the receiver.
    explicit TForm1(QWidget* parent = nullptr);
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
    // `Sender` is the sender whose OnEnde this is; it is only compared.
    void SenderFertig(const TSender* Sender);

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

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Opens port Nr and tells the user when that fails.
    void OeffnePort(std::uint8_t Nr);
    void ZeigePortwerte();
    // The first line the message, the second and the status line say why.
    void MeldePortFehler(int Fehler, TAnlass Anlass);
    void ZeigeStatus(int Fehler, TAnlass Anlass);
    void ZeigePortwahl();
    std::string GeraetDesPorts() const;
    void Anordnen();
    void PasseInBildschirm();
    // The sender that handlers may address: the newest, while it is running.
    TSender* LaufenderSender() const;
    void StarteSender(const std::string& Text);
    // "aktiv", and how many texts wait behind the one going out.
    void ZeigeAktiv();
    // The port's status and how many frames went out again after giving way.
    void ZeigeStatuszeile();
    void Verbinde();
    void SetzeSchriften();
    // A notification of this window for a worker: runs `ziel` unless the
    // window is already going away.
    TThreadMethod Benachrichtigung(std::function<void()> ziel) const;

    TNetzHW* FNetz = nullptr;
    // The newest sender, or nullptr once it has reported its end: only a
    // sender whose OnEnde has not yet run is alive for certain.
    TSender* FSender = nullptr;
    TEmpfaenger* FEmpfaenger = nullptr;
    bool FSendet = false;
    // Senders whose OnStart has run and whose OnEnde has not.
    int FAktiveSender = 0;
    // The port selected in the window, and whether it is open and answering.
    std::uint8_t FPortNr = 1;
    bool FPortOffen = false;
    std::unique_ptr<TAnordnung> FAnordnung;

    // Every sender whose OnEnde has not run yet, newest last; each is alive.
    std::vector<std::pair<TSender*, std::shared_ptr<const ThreadExit>>> FLaufendeSender;
    // Texts sent while another goes out: one text of a station at a time, so
    // that two of its own never meet on the line.
    std::deque<std::string> FWarteschlange;
    QString FStatuszeile;
    unsigned FWiederholt = 0;
    std::shared_ptr<const ThreadExit> FEmpfaengerEnde;
    // Shared with every notification handed out; false once FormDestroy ran.
    std::shared_ptr<bool> FOffen = std::make_shared<bool>(true);
    TEmpfangsText FEmpfangsText;
};

// How long FormDestroy waits for the workers to end before it leaves the
// stragglers to NachzueglerBeendet.
inline constexpr std::chrono::milliseconds kNachlauf{500};

// Workers of a destroyed window that were still inside a frame keep their
// line driver (without a port) until they end. Waits up to `warte` for them;
// true when none is left, and their drivers are then freed. A process must
// not run its exit handlers while this is false: end it with _Exit instead.
bool NachzueglerBeendet(std::chrono::milliseconds warte);

}  // namespace linkwart
