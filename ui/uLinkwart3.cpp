#include "uLinkwart3.h"

#include <QScrollBar>
#include <QTextCursor>
#include <algorithm>
#include <mutex>

#include "Dialogs.h"
#include "QtDialogs.h"
#include "QtDispatcher.h"
#include "SysUtils.h"
#include "Timing.h"
#include "uRahmen.h"

namespace linkwart {
namespace {

const char* const kBoostFehler = "Fehler beim Abschalten des PriorityBoost";
const QString kAktiv = QStringLiteral("aktiv");
constexpr int kSchrift = 11;                                    // pixels, window and labels
constexpr int kSchriftAktiv = 16;                               // pixels, the "aktiv" label
const QString kSchriftart = QStringLiteral("Liberation Sans");  // metric stand-in for Arial

// The rates whose bit time round(1000 / rate) is at least 1 ms.
constexpr std::int32_t kKleinsteBaud = 1;
constexpr std::int32_t kGroessteBaud = 1999;

std::int32_t Zahl(const QString& text) { return StrToInt(text.toStdString()); }

// An address goes to the threads as its low eight bits.
std::uint8_t Adresse(const QString& text) { return static_cast<std::uint8_t>(Zahl(text)); }

// The workers cannot time a frame without a bit time of at least 1 ms, so
// such a rate is refused before any worker sees it.
std::int32_t Baud(const QString& text) {
    const std::int32_t baud = Zahl(text);
    if (!Bitzeit(baud)) {
        throw EBaudrate("Die Baudrate " + IntToStr(baud) + " ist nicht verwendbar. Erlaubt sind " +
                        IntToStr(kKleinsteBaud) + " bis " + IntToStr(kGroessteBaud) + " Baud.");
    }
    return baud;
}

bool AlleBeendet(const std::vector<std::shared_ptr<const ThreadExit>>& enden, std::chrono::milliseconds warte) {
    const auto frist = std::chrono::steady_clock::now() + warte;
    for (const auto& ende : enden) {
        const auto rest =
            std::chrono::duration_cast<std::chrono::milliseconds>(frist - std::chrono::steady_clock::now());
        if (!ende->WaitFor(std::max(rest, std::chrono::milliseconds{0}))) {
            return false;
        }
    }
    return true;
}

// Drivers of destroyed windows whose workers had not ended, with those workers.
struct TNachzuegler {
    std::mutex Mutex;
    std::vector<std::unique_ptr<TNetzHW>> Netze;
    std::vector<std::shared_ptr<const ThreadExit>> Enden;
};

TNachzuegler& Nachzuegler() {
    static auto* nachzuegler = new TNachzuegler;  // outlives every worker
    return *nachzuegler;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setupUi(this);
    lAktiv->setText(QString(18, ' '));  // a form file cannot keep a text of blanks only
    SetzeSchriften();
    move(297, 134);
    // Exactly what was typed counts as the rate, and only a pick from the
    // list is a selection: Qt would also report a typed text that matches an
    // item as picked, on Enter and when the box loses focus.
    cbBaud->setCompleter(nullptr);
    disconnect(cbBaud->lineEdit(), &QLineEdit::returnPressed, cbBaud, nullptr);
    disconnect(cbBaud->lineEdit(), &QLineEdit::editingFinished, cbBaud, nullptr);
    // Each frame appends to the received text; an undo history would grow
    // with every one of them.
    mEmpf->setUndoRedoEnabled(false);

    InstallQtPlatform();
    QtMainThreadDispatcher::Instance().Open();
    FormCreate();
    Verbinde();
}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::SetzeSchriften() {
    QFont schrift(kSchriftart);
    schrift.setPixelSize(kSchrift);
    setFont(schrift);

    QFont aktiv(kSchriftart);
    aktiv.setPixelSize(kSchriftAktiv);
    aktiv.setBold(true);
    lAktiv->setFont(aktiv);
    QPalette rot = lAktiv->palette();
    rot.setColor(QPalette::WindowText, Qt::red);
    lAktiv->setPalette(rot);
}

void TForm1::Verbinde() {
    const auto handler = [this](void (TForm1::*methode)()) {
        return [this, methode] { RunEventHandler([this, methode] { (this->*methode)(); }); };
    };
    const auto beiAuswahl = [this](void (TForm1::*methode)()) {
        return [this, methode](bool gewaehlt) {
            if (gewaehlt) {
                RunEventHandler([this, methode] { (this->*methode)(); });
            }
        };
    };
    connect(bSende, &QPushButton::clicked, this, handler(&TForm1::bSendeClick));
    connect(bStop, &QPushButton::clicked, this, handler(&TForm1::bStopClick));
    connect(bLoesche, &QPushButton::clicked, this, handler(&TForm1::bLoescheClick));
    connect(rbCom1, &QRadioButton::toggled, this, beiAuswahl(&TForm1::rbCom1Click));
    connect(rbCom2, &QRadioButton::toggled, this, beiAuswahl(&TForm1::rbCom2Click));
    connect(cbBaud, &QComboBox::activated, this, handler(&TForm1::cbBaudSelect));
    connect(eEAdr, &QLineEdit::textChanged, this, handler(&TForm1::eEAdrChange));
    connect(eZAdr, &QLineEdit::textChanged, this, handler(&TForm1::eZAdrChange));
}

TThreadMethod TForm1::Benachrichtigung(std::function<void()> ziel) const {
    // The flag is read on the main thread only, where the dispatcher runs
    // notifications; a worker that outlives the window then calls nothing.
    return [offen = FOffen, ziel = std::move(ziel)] {
        if (*offen) {
            ziel();
        }
    };
}

void TForm1::FormCreate() {
    timeBeginPeriod(1);
    FNetz = new TNetzHW;
    // Workers report from their own thread, possibly after this window has
    // gone; the user hears of it on the main thread while the window is open.
    FNetz->SetOnFehler([this, offen = FOffen](int fehler) {
        QueueOnMainThread([this, offen, fehler] {
            if (*offen) {
                LeitungGestoert(fehler);
            }
        });
    });
    OeffnePort(1);
    FEmpfaenger = new TEmpfaenger;
    FEmpfaengerEnde = FEmpfaenger->ExitSignal();
    if (!SetThreadPriorityBoost(FEmpfaenger->Handle(), true)) {
        ShowMessage(kBoostFehler);
    }
    FEmpfaenger->SetBaud(Zahl(cbBaud->currentText()));
    FEmpfaenger->SetEAdr(Adresse(eEAdr->text()));
    FEmpfaenger->SetNetz(FNetz);
    FEmpfaenger->SetOnEmpfang(Benachrichtigung([this] { EmpfangAnzeigen(); }));
    FEmpfaenger->Resume();
    FSendet = false;
}

// The receiver runs until it is asked to stop, and a sender until its OnEnde
// has run here; so all of them are alive when this begins, and each is asked
// to stop while that is certain. A running sender is asked too: the program
// ends, and a sender that stops after its frame ends in time to be waited for.
//
// Then no notification of this window runs any more and the dispatcher
// releases every worker waiting for one, so none waits forever. The port
// closes at once, which leaves the line at rest even if a worker still
// drives. The driver itself is freed only once no worker can touch it: those
// still inside a frame (a frame at rate 10 takes 2.4 s) keep it until they
// end, and the program then ends without running exit handlers.
void TForm1::FormDestroy() {
    if (FEmpfaenger == nullptr) {
        return;
    }
    FEmpfaenger->Terminate();
    std::vector<std::shared_ptr<const ThreadExit>> enden{FEmpfaengerEnde};
    for (auto& [sender, ende] : FLaufendeSender) {
        sender->Terminate();
        enden.push_back(ende);
    }
    FEmpfaenger = nullptr;
    FSender = nullptr;
    FLaufendeSender.clear();
    *FOffen = false;
    QtMainThreadDispatcher::Instance().Close();

    std::unique_ptr<TNetzHW> netz(FNetz);
    FNetz = nullptr;
    netz->Schliesse();
    if (!AlleBeendet(enden, kNachlauf)) {
        TNachzuegler& nachzuegler = Nachzuegler();
        std::lock_guard<std::mutex> lock(nachzuegler.Mutex);
        nachzuegler.Netze.push_back(std::move(netz));
        nachzuegler.Enden.insert(nachzuegler.Enden.end(), enden.begin(), enden.end());
    }
    netz.reset();
    timeEndPeriod(1);
}

void TForm1::bSendeClick() {
    // Held here until it runs: a sender that never starts is freed again.
    auto sender = std::make_unique<TSender>();
    if (!SetThreadPriorityBoost(sender->Handle(), true)) {
        ShowMessage(kBoostFehler);
    }
    sender->SetBaud(Baud(cbBaud->currentText()));
    sender->SetZAdr(Adresse(eZAdr->text()));
    sender->SetEAdr(Adresse(eEAdr->text()));
    sender->SetNetz(FNetz);
    sender->SetText(TextFuerLeitung(mSend->toPlainText()));
    const TSender* eigener = sender.get();
    sender->SetOnStart(Benachrichtigung([this] { SenderAktiv(); }));
    sender->SetOnEnde(Benachrichtigung([this, eigener] { SenderFertig(eigener); }));
    FSender = sender.release();
    FLaufendeSender.emplace_back(FSender, FSender->ExitSignal());
    FSender->Resume();
}

// FSendet may be true after the newest sender has already ended (an older
// one announced its start late); FSender is then cleared, and a handler
// converts its value as before but hands it to no sender.
TSender* TForm1::LaufenderSender() const { return FSendet ? FSender : nullptr; }

void TForm1::bStopClick() {
    if (TSender* sender = LaufenderSender()) {
        sender->Terminate();
    }
}

void TForm1::bLoescheClick() { mEmpf->clear(); }

void TForm1::rbCom1Click() {
    FNetz->Schliesse();
    OeffnePort(1);
}

void TForm1::rbCom2Click() {
    FNetz->Schliesse();
    OeffnePort(2);
}

void TForm1::OeffnePort(std::uint8_t Nr) {
    if (const int fehler = FNetz->Oeffne(Nr); fehler != 0) {
        ShowMessage("Fehler: " + IntToStr(fehler));
    }
}

void TForm1::LeitungGestoert(int Fehler) { ShowMessage("Fehler: " + IntToStr(Fehler)); }

void TForm1::cbBaudSelect() {
    const std::int32_t baud = Baud(cbBaud->currentText());
    if (TSender* sender = LaufenderSender()) {
        sender->SetBaud(baud);
    }
    FEmpfaenger->SetBaud(baud);
}

void TForm1::eEAdrChange() {
    const std::uint8_t adresse = Adresse(eEAdr->text());
    if (TSender* sender = LaufenderSender()) {
        sender->SetEAdr(adresse);
    }
    FEmpfaenger->SetEAdr(adresse);
}

// The receiver has no destination address: while nothing is sent, the field
// is not even read.
void TForm1::eZAdrChange() {
    if (FSendet) {
        const std::uint8_t adresse = Adresse(eZAdr->text());
        if (TSender* sender = LaufenderSender()) {
            sender->SetZAdr(adresse);
        }
    }
}

void TForm1::EmpfangAnzeigen() { ZeigeEmpfang(FEmpfaenger->GetText()); }

// Appends at the end of the document without reading the text back, so a
// frame costs the same however much the memo holds.
void TForm1::ZeigeEmpfang(const std::string& FrameText) {
    const QString neu = FEmpfangsText.Anzeige(FrameText);
    if (neu.isEmpty()) {
        return;
    }
    QScrollBar* leiste = mEmpf->verticalScrollBar();
    const bool amEnde = leiste->value() == leiste->maximum();
    QTextCursor ende(mEmpf->document());
    ende.movePosition(QTextCursor::End);
    ende.insertText(neu);
    if (amEnde) {
        leiste->setValue(leiste->maximum());
    }
}

void TForm1::SenderAktiv() {
    FSendet = true;
    lAktiv->setText(kAktiv);
}

void TForm1::SenderFertig(const TSender* Sender) {
    FSendet = false;
    lAktiv->setText(QString());
    FLaufendeSender.erase(std::remove_if(FLaufendeSender.begin(), FLaufendeSender.end(),
                                         [Sender](const auto& laufend) { return laufend.first == Sender; }),
                          FLaufendeSender.end());
    if (FSender == Sender) {
        FSender = nullptr;
    }
}

bool NachzueglerBeendet(std::chrono::milliseconds warte) {
    TNachzuegler& nachzuegler = Nachzuegler();
    std::lock_guard<std::mutex> lock(nachzuegler.Mutex);
    if (!AlleBeendet(nachzuegler.Enden, warte)) {
        return false;
    }
    nachzuegler.Enden.clear();
    nachzuegler.Netze.clear();
    return true;
}

}  // namespace linkwart
