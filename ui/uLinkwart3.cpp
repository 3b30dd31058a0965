#include "uLinkwart3.h"

#include <QApplication>
#include <QFileDialog>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "Geraeteliste.h"
#include "Portspeicher.h"
#include "QtDialogs.h"
#include "QtDispatcher.h"
#include "SysUtils.h"
#include "Tasten.h"
#include "uBaudraten.h"

namespace linkwart {
namespace {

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
    : QWidget(parent), FEinstellungen(QtEinstellungsspeicher()) {
    setObjectName(QStringLiteral("Form1"));
    setupUi(this);
    for (const std::int32_t rate : kBaudraten) {
        cbBaud->addItem(QString::number(rate));
    }
    cbBaud->setCurrentText(QString::number(kStandardBaud));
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
                                   static_cast<QAbstractButton*>(bLoesche), static_cast<QAbstractButton*>(bSpeichern)}) {
        tasten->EnterDrueckt(knopf);
    }
    tasten->StrgEnterDrueckt(mSend, bSende);

    InstallQtPlatform();
    QtMainThreadDispatcher::Instance().Open();
    FSteuerung = std::make_unique<TSteuerung>(static_cast<TAnsicht&>(*this), FEinstellungen, Quellen, Geraete);
    RunEventHandler([this] { FSteuerung->FormCreate(); });
    Verbinde();
}

// The station stops its workers and waits for them; no notification of it
// runs afterwards.
TForm1::~TForm1() {
    // The fields lose focus as the window goes, which would hand their
    // values to a station that is already stopping.
    disconnect(cbBaud->lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    disconnect(eEAdr, &QLineEdit::editingFinished, this, nullptr);
    disconnect(eZAdr, &QLineEdit::editingFinished, this, nullptr);
    FSteuerung->FormDestroy();
    QtMainThreadDispatcher::Instance().Close();
}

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
        {bSpeichern, {W::Fest, S::Fest}},
        {lStatus, {W::Breiter, S::Boden}},     {cbVermeiden, {W::Fest, S::Fest}},
        {lBitzeit, {W::Fest, S::Fest}},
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
    TSteuerung* const steuerung = FSteuerung.get();
    const auto handler = [steuerung](void (TSteuerung::*methode)()) {
        return [steuerung, methode] { RunEventHandler([steuerung, methode] { (steuerung->*methode)(); }); };
    };
    const auto beiAuswahl = [steuerung](void (TSteuerung::*methode)()) {
        return [steuerung, methode](bool gewaehlt) {
            if (gewaehlt) {
                RunEventHandler([steuerung, methode] { (steuerung->*methode)(); });
            }
        };
    };
    const auto verlassen = [steuerung](TPortFeld feld) {
        return [steuerung, feld] { RunEventHandler([steuerung, feld] { steuerung->FeldVerlassen(feld); }); };
    };
    connect(bSende, &QPushButton::clicked, this, handler(&TSteuerung::bSendeClick));
    connect(bStop, &QPushButton::clicked, this, handler(&TSteuerung::bStopClick));
    connect(bLoesche, &QPushButton::clicked, this, handler(&TSteuerung::bLoescheClick));
    connect(bSpeichern, &QPushButton::clicked, this, handler(&TSteuerung::bSpeichernClick));
    connect(rbCom1, &QRadioButton::toggled, this, beiAuswahl(&TSteuerung::rbCom1Click));
    connect(rbCom2, &QRadioButton::toggled, this, beiAuswahl(&TSteuerung::rbCom2Click));
    connect(cbBaud, &QComboBox::activated, this, handler(&TSteuerung::cbBaudSelect));
    connect(cbBaud->lineEdit(), &QLineEdit::editingFinished, this, verlassen(TPortFeld::Baud));
    connect(eEAdr, &QLineEdit::textChanged, this, handler(&TSteuerung::eEAdrChange));
    connect(eZAdr, &QLineEdit::textChanged, this, handler(&TSteuerung::eZAdrChange));
    connect(eEAdr, &QLineEdit::editingFinished, this, verlassen(TPortFeld::EigeneAdresse));
    connect(eZAdr, &QLineEdit::editingFinished, this, verlassen(TPortFeld::ZielAdresse));
    connect(cbVermeiden, &QCheckBox::toggled, this, handler(&TSteuerung::cbVermeidenClick));
    connect(cbGeraet, &TGeraeteWahl::Gewaehlt, this, [steuerung](const QString& geraet) {
        RunEventHandler([steuerung, geraet] { steuerung->cbGeraetSelect(geraet.toStdString()); });
    });
}

QLineEdit* TForm1::Feld(TPortFeld Feld) const {
    switch (Feld) {
        case TPortFeld::Baud:
            return cbBaud->lineEdit();
        case TPortFeld::EigeneAdresse:
            return eEAdr;
        case TPortFeld::ZielAdresse:
            break;
    }
    return eZAdr;
}

std::string TForm1::Feldtext(TPortFeld Feld) const { return this->Feld(Feld)->text().toStdString(); }

void TForm1::SetzeFeldtext(TPortFeld Feld, const std::string& Text) {
    if (Feld == TPortFeld::Baud) {
        cbBaud->setCurrentText(QString::fromStdString(Text));
    } else {
        this->Feld(Feld)->setText(QString::fromStdString(Text));
    }
}

std::u32string TForm1::Sendetext() const {
    const QList<uint> zeichen = mSend->document()->toRawText().toUcs4();
    return std::u32string(zeichen.begin(), zeichen.end());
}

bool TForm1::Vermeiden() const { return cbVermeiden->isChecked(); }

void TForm1::SetzeVermeiden(bool An) { cbVermeiden->setChecked(An); }

void TForm1::ZeigeAktiv(const std::string& Text) { lAktiv->setText(QString::fromStdString(Text)); }

void TForm1::ZeigeStatus(const std::string& Text) {
    const QString zeile = QString::fromStdString(Text);
    lStatus->setText(zeile);
    lStatus->setToolTip(zeile);
}

void TForm1::ZeigeBitzeit(const std::string& Text) { lBitzeit->setText(QString::fromStdString(Text)); }

// Appends at the end without reading the text back, so a frame costs the
// same however much the memo holds.
void TForm1::HaengeEmpfangAn(const std::u32string& Text) {
    mEmpf->Anhaengen(QString::fromUcs4(Text.data(), static_cast<qsizetype>(Text.size())));
}

void TForm1::LeereEmpfang() { mEmpf->Leeren(); }

std::optional<TSpeicherziel> TForm1::Speicherziel() {
    const QString text = QStringLiteral("Text, UTF-8 (*.txt)");
    const QString csv = QStringLiteral("CSV wie linkwart-monitor --decode (*.csv)");
    QString filter = text;
    const QString pfad = QFileDialog::getSaveFileName(this, QStringLiteral("Empfangenes speichern"), QString(),
                                                      text + QStringLiteral(";;") + csv, &filter);
    if (pfad.isEmpty()) {
        return std::nullopt;
    }
    return TSpeicherziel{pfad.toStdString(), filter == csv || pfad.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)};
}

std::string TForm1::Beschreibe(const std::string& Geraet) const { return Beschreibung(cbGeraet->Quellen(), Geraet); }

// The chooser shows the selected port's device; a device named on the
// command line or in the environment holds for this run, so the chooser
// then only shows it.
void TForm1::ZeigePortwahl(int Nr, const PortDevice& Geraet, bool Waehlbar) {
    cbGeraet->Zeige(QString::fromStdString(Geraet.device));
    cbGeraet->setEnabled(Waehlbar);
    const QString nr = QString::number(Nr);
    cbGeraet->setToolTip(Waehlbar ? QStringLiteral("Gerät für Com%1: aus der Liste wählen oder einen Pfad eingeben "
                                                   "und Enter drücken; gilt auch beim nächsten Start")
                                        .arg(nr)
                         : Geraet.source == PortSource::Environment
                             ? QStringLiteral("Für diesen Lauf festgelegt durch LINKWART_COM%1").arg(nr)
                             : QStringLiteral("Für diesen Lauf festgelegt durch --com%1").arg(nr));
}

}  // namespace linkwart
