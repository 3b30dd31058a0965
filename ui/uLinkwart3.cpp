#include "uLinkwart3.h"

#include <QApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "Ansicht.h"
#include "Dialogs.h"
#include "Eingaben.h"
#include "Geraeteliste.h"
#include "Portspeicher.h"
#include "QtDialogs.h"
#include "QtDispatcher.h"
#include "SysUtils.h"
#include "Tasten.h"
#include "Timing.h"

namespace linkwart {
namespace {

// The sources with the devices the user chose at earlier starts.
TPortQuellen MitGespeichertenGeraeten(TPortQuellen Quellen) {
    LadeGewaehlteGeraete(Quellen);
    return Quellen;
}

constexpr int kSchrift = 11;                                    // pixels, window and labels
constexpr int kSchriftAktiv = 16;                               // pixels, the "aktiv" label
const QString kSchriftart = QStringLiteral("Liberation Sans");  // metric stand-in for Arial
// Liberation Sans has no pictures of control bytes; FreeSans draws them.
const QString kSteuerbilder = QStringLiteral("FreeSans");
// The frame around the client area that the window's size includes.
const QSize kRahmen{8, 27};
const QPoint kOrt{297, 134};

// Rounded down, so that a caption scaled with its control still fits it
// whatever the font's hinting does.
int Schriftpixel(int pixel, double faktor) { return static_cast<int>(std::floor(pixel * faktor)); }

}  // namespace

TForm1::TForm1(const TPortQuellen& Quellen, const TGeraeteQuellen& Geraete, QWidget* parent)
    : QWidget(parent),
      FEinstellungen(QtEinstellungsspeicher()),
      FPortwahl(MitGespeichertenGeraeten(Quellen), *this, Geraete) {
    setObjectName(QStringLiteral("Form1"));
    setupUi(this);
    cbGeraet->SetzeQuellen(Geraete);
    lAktiv->setText(QString(18, ' '));  // a form file cannot keep a text of blanks only
    Anordnen();
    SetzeSchriften();
    PasseInBildschirm();
    // Exactly what was typed counts as the rate: Qt would also put a typed
    // text that matches an item in its place, on Enter and when the box loses
    // focus. The typed rate takes effect at those moments (Verbinde).
    cbBaud->setCompleter(nullptr);
    cbBaud->setToolTip(
        QStringLiteral("Baudrate aus der Liste wählen oder eintippen: eine getippte gilt nach Enter "
                       "oder beim Verlassen des Felds, beim Empfang ab dem übernächsten Rahmen"));
    disconnect(cbBaud->lineEdit(), &QLineEdit::returnPressed, cbBaud, nullptr);
    disconnect(cbBaud->lineEdit(), &QLineEdit::editingFinished, cbBaud, nullptr);
    auto* tasten = new TTasten(this);
    for (QAbstractButton* knopf : {static_cast<QAbstractButton*>(bSende), static_cast<QAbstractButton*>(bStop),
                                   static_cast<QAbstractButton*>(bLoesche)}) {
        tasten->EnterDrueckt(knopf);
    }
    tasten->StrgEnterDrueckt(mSend, bSende);

    cbVermeiden->setChecked(FEinstellungen.KollisionenVermeiden());
    InstallQtPlatform();
    QtMainThreadDispatcher::Instance().Open();
    FormCreate();
    Verbinde();
}

TForm1::~TForm1() { FormDestroy(); }

// The window's layout in pixels at the usual desktop font; a larger desktop
// font scales it. Width and height the user adds go to the memos.
void TForm1::Anordnen() {
    FAnordnung = std::make_unique<TAnordnung>(size(), Schriftfaktor(QApplication::font()));
    using W = TWaagrecht;
    using S = TSenkrecht;
    const std::vector<std::pair<QWidget*, TRegel>> regeln = {
        {gbSettings, {W::Breiter, S::Fest}},   {lBaud, {W::Fest, S::Fest}},
        {cbBaud, {W::Fest, S::Fest}},          {rbCom1, {W::Fest, S::Fest}},
        {rbCom2, {W::Fest, S::Fest}},          {cbGeraet, {W::Schmaler, S::Fest}},
        {lEAdr, {W::Links, S::Fest}},          {eEAdr, {W::Links, S::Fest}},
        {lZAdr, {W::Links, S::Fest}},          {eZAdr, {W::Links, S::Fest}},
        {gbSend, {W::Breiter, S::ObenHoeher}}, {bSende, {W::Fest, S::Fest}},
        {lAktiv, {W::Fest, S::Fest}},          {bStop, {W::Fest, S::Fest}},
        {mSend, {W::Breiter, S::ObenHoeher}},  {gbEmpf, {W::Breiter, S::UntenBereich}},
        {bLoesche, {W::Fest, S::Fest}},        {mEmpf, {W::Breiter, S::UntenHoeher}},
        {lStatus, {W::Breiter, S::Boden}},     {cbVermeiden, {W::Fest, S::Fest}},
    };
    for (const auto& [steuerelement, regel] : regeln) {
        FAnordnung->Erfasse(steuerelement, regel);
    }
    setMinimumSize(FAnordnung->Mindestgroesse());
    resize(FAnordnung->Basisgroesse());
    FAnordnung->Wende(size());
}

// At the layout's size where the screen's free area allows, else as large
// as it allows; never smaller than the smallest size that keeps every
// control whole.
void TForm1::PasseInBildschirm() {
    const QRect frei = screen()->availableGeometry();
    const QSize groesse =
        FAnordnung->Basisgroesse().boundedTo(frei.size() - kRahmen).expandedTo(FAnordnung->Mindestgroesse());
    resize(groesse);
    const QSize aussen = groesse + kRahmen;
    move(std::max(frei.left(), std::min(kOrt.x(), frei.right() + 1 - aussen.width())),
         std::max(frei.top(), std::min(kOrt.y(), frei.bottom() + 1 - aussen.height())));
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (FAnordnung) {
        FAnordnung->Wende(size());
    }
}

void TForm1::SetzeSchriften() {
    const double faktor = FAnordnung->Faktor();
    QFont schrift(kSchriftart);
    schrift.setPixelSize(Schriftpixel(kSchrift, faktor));
    setFont(schrift);

    QFont empfang = schrift;
    empfang.setFamilies({kSchriftart, kSteuerbilder});
    mEmpf->setFont(empfang);

    QFont aktiv(kSchriftart);
    aktiv.setPixelSize(Schriftpixel(kSchriftAktiv, faktor));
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
    // A typed rate reaches the receiver as a picked one does, once the user
    // is done typing: a rate half typed ("1" of "100") would be refused or
    // mistimed.
    connect(cbBaud->lineEdit(), &QLineEdit::editingFinished, this, handler(&TForm1::cbBaudSelect));
    connect(eEAdr, &QLineEdit::textChanged, this, handler(&TForm1::eEAdrChange));
    connect(eZAdr, &QLineEdit::textChanged, this, handler(&TForm1::eZAdrChange));
    connect(cbVermeiden, &QCheckBox::toggled, this, handler(&TForm1::cbVermeidenClick));
    connect(cbGeraet, &TGeraeteWahl::Gewaehlt, this,
            [this](const QString& geraet) { RunEventHandler([this, geraet] { cbGeraetSelect(geraet); }); });
}

void TForm1::FormCreate() {
    FStation = std::make_unique<TStation>(MeldungenFuer(*this, FStand));
    OeffnePort(1);
    FStation->Starte(Zahl(cbBaud->currentText().toStdString(), kFeldBaud),
                     Adresse(eEAdr->text().toStdString(), kFeldEigene));
    FStand.Sendet = false;
}

// The station stops its workers and waits for them; no notification of it
// runs afterwards.
void TForm1::FormDestroy() {
    if (!FStation) {
        return;
    }
    // The rate box loses focus as the window goes, which would hand its
    // rate to a station that is already stopping.
    disconnect(cbBaud->lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    FStation.reset();
    QtMainThreadDispatcher::Instance().Close();
}

void TForm1::bSendeClick() {
    if (!FPortwahl.PruefeOffen(*FStation)) {
        return;
    }
    const TSendeWerte werte = SendeWerte(cbBaud->currentText().toStdString(), eZAdr->text().toStdString(),
                                         eEAdr->text().toStdString(), cbVermeiden->isChecked());
    FStation->Sende(TextFuerLeitung(mSend->document()->toRawText()), werte);
}

// The running text stops after its current character; those waiting are dropped.
void TForm1::bStopClick() { FStation->Stoppe(); }

void TForm1::bLoescheClick() { mEmpf->Leeren(); }

void TForm1::rbCom1Click() { OeffnePort(1); }

void TForm1::rbCom2Click() { OeffnePort(2); }

// The rate and addresses the user last had on this port come back with it;
// a saved text that is no usable number is left out.
void TForm1::ZeigePortwerte() {
    if (const auto baud = FEinstellungen.Portwert(FPortwahl.Nr(), TPortFeld::Baud)) {
        cbBaud->setCurrentText(QString::fromStdString(*baud));
        if (FStation->Empfaengt()) {
            cbBaudSelect();
        }
    }
    for (const auto& [feld, zeile] :
         {std::pair{TPortFeld::EigeneAdresse, eEAdr}, std::pair{TPortFeld::ZielAdresse, eZAdr}}) {
        if (const auto wert = FEinstellungen.Portwert(FPortwahl.Nr(), feld)) {
            zeile->setText(QString::fromStdString(*wert));
        }
    }
}

// The port's saved rate and addresses come back before it opens.
void TForm1::OeffnePort(std::uint8_t Nr) {
    FPortwahl.Waehle(Nr);
    ZeigePortwerte();
    FPortwahl.Oeffne(*FStation);
}

void TForm1::LeitungGestoert(int Fehler) { FPortwahl.Gestoert(*FStation, Fehler); }

std::string TForm1::Beschreibe(const std::string& Geraet) const { return Beschreibung(cbGeraet->Quellen(), Geraet); }

void TForm1::ZeigeStatuszeile() {
    const QString zeile = QString::fromStdString(FPortwahl.Statuszeile() + WiederholtText(FStand));
    lStatus->setText(zeile);
    lStatus->setToolTip(zeile);
}

void TForm1::cbVermeidenClick() {
    FStation->SetVermeiden(cbVermeiden->isChecked());
    FEinstellungen.SpeichereKollisionenVermeiden(cbVermeiden->isChecked());
}

// The chooser shows the selected port's device; a device named on the
// command line or in the environment holds for this run, so the chooser
// then only shows it.
void TForm1::ZeigePortwahl() {
    const PortDevice geraet = FPortwahl.Geraet();
    cbGeraet->Zeige(QString::fromStdString(geraet.device));
    const bool waehlbar = FPortwahl.Waehlbar();
    cbGeraet->setEnabled(waehlbar);
    const QString nr = QString::number(FPortwahl.Nr());
    cbGeraet->setToolTip(waehlbar ? QStringLiteral("Gerät für Com%1: aus der Liste wählen oder einen Pfad eingeben "
                                                   "und Enter drücken; gilt auch beim nächsten Start")
                                        .arg(nr)
                         : geraet.source == PortSource::Environment
                             ? QStringLiteral("Für diesen Lauf festgelegt durch LINKWART_COM%1").arg(nr)
                             : QStringLiteral("Für diesen Lauf festgelegt durch --com%1").arg(nr));
}

void TForm1::cbGeraetSelect(const QString& Geraet) {
    FEinstellungen.SpeichereGewaehltesGeraet(FPortwahl.Nr(), Geraet.toStdString());
    FPortwahl.SetzeGewaehlt(Geraet.toStdString());
    OeffnePort(FPortwahl.Nr());
}

void TForm1::cbBaudSelect() {
    FStation->SetBaud(Baud(cbBaud->currentText().toStdString()));
    FEinstellungen.SpeichereWert(FPortwahl.Nr(), TPortFeld::Baud, cbBaud->currentText().toStdString());
}

void TForm1::eEAdrChange() {
    FStation->SetEAdr(Adresse(eEAdr->text().toStdString(), kFeldEigene));
    FEinstellungen.SpeichereWert(FPortwahl.Nr(), TPortFeld::EigeneAdresse, eEAdr->text().toStdString());
}

// The receiver has no destination address: while nothing is sent, the field
// is not even read.
void TForm1::eZAdrChange() {
    // Kept as typed; a text that is no number is not brought back.
    FEinstellungen.SpeichereWert(FPortwahl.Nr(), TPortFeld::ZielAdresse, eZAdr->text().toStdString());
    if (FStand.Sendet) {
        FStation->SetZAdr(Adresse(eZAdr->text().toStdString(), kFeldZiel));
    }
}

void TForm1::EmpfangAnzeigen(const std::string& Text) { ZeigeEmpfang(Text); }

// Appends at the end without reading the text back, so a frame costs the
// same however much the memo holds.
void TForm1::ZeigeEmpfang(const std::string& FrameText) {
    const QString neu = FEmpfangsText.Anzeige(FrameText);
    if (!neu.isEmpty()) {
        mEmpf->Anhaengen(neu);
    }
}

void TForm1::SenderAktiv() {
    FStand.Sendet = true;
    ZeigeAktiv();
}

void TForm1::ZeigeAktiv() { lAktiv->setText(QString::fromStdString(AktivText(FStand))); }

// "aktiv" goes until the next text reports its start.
void TForm1::SenderFertig(TSendeEnde Ende) {
    FStand.Sendet = false;
    ZeigeAktiv();
    if (const std::string meldung = SendeEndeMeldung(Ende); !meldung.empty()) {
        ShowMessage(meldung);
    }
}

}  // namespace linkwart
