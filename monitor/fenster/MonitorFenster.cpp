/*
 * Builds the monitor's main window and wires its parts together. The constructor creates the
 * toolbar, the waveform with its scroll bar, the table and the menu, connects them, and only then
 * opens the recording or line it was given. Waveform and table model read the same FDaten, and a
 * click in one is passed to the other as a frame index. FTakt's timeouts call Takt, while the file
 * menu hands FrageDatei the member function to run once a path is chosen.
 */
#include "MonitorFenster.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include "Anbindung.h"
#include "Anwendung.h"
#include "DateiDialog.h"
#include "RahmenModell.h"
#include "Wellenform.h"
#include "uBaudraten.h"
#include "uVcdBaud.h"

namespace linkwart {
namespace {

constexpr const char* kTitel = "Linkwart 3 – Leitungsmonitor";

// A name to offer when saving: what the file holds and when it was saved,
// so that a second save does not overwrite the first by accident.
QString Dateiname(const QString& was, const QString& endung) {
    // The time counts in whole seconds, so two saves within one second are offered the same name.
    // It holds no colons, which some file systems refuse.
    return QStringLiteral("linkwart-%1-%2.%3")
        .arg(was, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")), endung);
}
constexpr const char* kBedienung =
    "Mausrad (auch mit Strg): vergrößern und verkleinern um den Mauszeiger\n"
    "Umschalt+Mausrad oder Ziehen: verschieben\n"
    "+ und −: vergrößern und verkleinern\n"
    "Klick auf einen Rahmen oder eine Tabellenzeile: diesen Rahmen zeigen\n"
    "Doppelklick: Zeitmarke setzen; zwei Marken zeigen ihren Abstand, Esc entfernt sie\n"
    "Ende oder „Live“: wieder den neuesten Daten folgen\n"
    "Punkte auf der Spur: wo ein idealer Empfänger abtastet\n"
    "Rot: beschädigter Rahmen (der Tooltip sagt, warum); schraffiert: Lücke, die der Monitor nicht sah";
// NoInsert keeps typed text out of the list, so the choices stay those added by code while the
// user may still enter something else.
QComboBox* Auswahl(QWidget* parent, int breite) {
    auto* feld = new QComboBox(parent);
    feld->setEditable(true);
    feld->setInsertPolicy(QComboBox::NoInsert);
    feld->setMinimumWidth(breite);
    return feld;
}

QPushButton* Knopf(const QString& text, const QString& hilfe, QWidget* parent) {
    auto* knopf = new QPushButton(text, parent);
    knopf->setToolTip(hilfe);
    knopf->setFocusPolicy(Qt::NoFocus);  // keys belong to the waveform
    return knopf;
}

}  // namespace

int LaufeMonitorFenster(int& argc, char** argv, const std::string& Leitung, std::int32_t Baud) {
    // Declared before the window, so that it is destroyed after it: widgets must not outlive their
    // QApplication. It stays empty when the caller already runs one; a plain QCoreApplication does
    // not count, since widgets need the full class.
    std::unique_ptr<QApplication> eigene;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        eigene = ErzeugeAnwendung(argc, argv, "linkwart-monitor", "ohne sie gehen --record und --decode.");
    }
    QApplication::setApplicationName(QStringLiteral("linkwart-monitor"));
    // Ties the window to its menu entry and icon (Wayland's app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.linkwart.Leitungsmonitor"));
    TMonitorFenster fenster(Leitung, Baud);
    fenster.show();
    return QApplication::exec();
}

// When BitzeitNs gives no bit time for `baud`, the window starts at kStandardBaud and
// FBaudGewaehlt stays false, which lets OeffneVcd take the rate from the recording instead. The
// three initialisers test the same condition and must stay in agreement, or the bit time in FDaten
// would not belong to FBaudWert.
TMonitorFenster::TMonitorFenster(const std::string& leitung, std::int32_t baud, QWidget* parent)
    : QMainWindow(parent),
      FDaten(BitzeitNs(baud).value_or(BitzeitNs(kStandardBaud).value())),
      FBaudWert(BitzeitNs(baud) ? baud : kStandardBaud),
      FBaudGewaehlt(BitzeitNs(baud).has_value()) {
    setWindowTitle(QString::fromUtf8(kTitel));
    auto* mitte = new QWidget(this);
    auto* spalte = new QVBoxLayout(mitte);
    // BaueLeiste and BaueTeiler create the widgets that Verbinde connects, so both have to run
    // before it.
    spalte->addWidget(BaueLeiste());
    spalte->addWidget(BaueTeiler(), 1);
    setCentralWidget(mitte);
    FStatus = new QLabel(this);
    // Names and messages may contain characters that Qt would otherwise take for markup.
    FStatus->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(FStatus, 1);
    BaueMenue();
    Verbinde();
    resize(1100, 720);
    ZeigeStatus();
    Beginne(QString::fromStdString(leitung));
}

// The waveform with its scroll bar above, the table below.
QWidget* TMonitorFenster::BaueTeiler() {
    auto* teiler = new QSplitter(Qt::Vertical, this);
    auto* oben = new QWidget(teiler);
    auto* welleSpalte = new QVBoxLayout(oben);
    welleSpalte->setContentsMargins(0, 0, 0, 0);
    FWelle = new TWellenform(FDaten, oben);
    FRollen = new QScrollBar(Qt::Horizontal, oben);
    welleSpalte->addWidget(FWelle, 1);
    welleSpalte->addWidget(FRollen);
    teiler->addWidget(oben);
    teiler->addWidget(BaueTabelle(teiler));
    // When the window grows, the table takes the extra height and the waveform keeps its own;
    // setSizes below only sets the split to start with.
    teiler->setStretchFactor(0, 0);
    teiler->setStretchFactor(1, 1);
    teiler->setSizes({240, 400});
    return teiler;
}

QWidget* TMonitorFenster::BaueTabelle(QWidget* parent) {
    // The model belongs to the window and not to the table, so deleting the table leaves it
    // standing; the destructor removes it separately.
    FModell = new TRahmenModell(FDaten, this);
    FTabelle = new QTableView(parent);
    FTabelle->setModel(FModell);
    FTabelle->setSelectionBehavior(QAbstractItemView::SelectRows);
    FTabelle->setSelectionMode(QAbstractItemView::SingleSelection);
    FTabelle->verticalHeader()->hide();
    FTabelle->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);  // fixed rows: fast with many frames
    FTabelle->horizontalHeader()->setStretchLastSection(true);
    FTabelle->setColumnWidth(TRahmenModell::Zeichen, 110);
    FTabelle->setColumnWidth(TRahmenModell::Pruefsumme, 90);
    return FTabelle;
}

// A recording named on the command line (or opened from a file manager) is
// shown, told by its contents, not its name; anything else is a line. Once the window runs, so that a message
// has a window to stand on.
void TMonitorFenster::Beginne(const QString& name) {
    if (IstAufzeichnung(name)) {
        // A delay of 0 runs the call once the event loop does. The name is captured by copy,
        // because the reference would be dead by then.
        QTimer::singleShot(0, this, [this, name] { OeffneVcd(name); });
    } else if (!name.isEmpty()) {
        // OeffneLeitung takes no argument, so the name goes into the box before the call is
        // queued. An empty name takes neither branch, and the window opens with nothing to watch.
        FLeitung->setCurrentText(name);
        QTimer::singleShot(0, this, &TMonitorFenster::OeffneLeitung);
    }
}

// The views read FDaten: they go before it does, and the line's worker with the source.
TMonitorFenster::~TMonitorFenster() {
    // No tick may arrive while the widgets and the source are being taken apart.
    FTakt.stop();
    // Left to Qt, these children would go only in the base class destructor, which runs after
    // members such as FDaten are destroyed. The table goes with the central widget, hence before
    // the model it shows.
    delete centralWidget();
    delete FModell;
    FQuelle.reset();
}

QWidget* TMonitorFenster::BaueLeiste() {
    auto* leiste = new QWidget(this);
    auto* reihe = new QHBoxLayout(leiste);
    reihe->setContentsMargins(0, 0, 0, 0);
    FLeitung = Auswahl(leiste, 240);
    FLeitung->addItem(QStringLiteral("sim:demo"));
    FLeitung->setToolTip(
        QStringLiteral("sim:NAME für eine virtuelle Leitung oder der Pfad einer seriellen Schnittstelle"));
    auto* beobachten =
        Knopf(QStringLiteral("Beobachten"), QStringLiteral("Die Leitung öffnen und aufzeichnen"), leiste);
    connect(beobachten, &QPushButton::clicked, this, &TMonitorFenster::OeffneLeitung);
    FBaud = Auswahl(leiste, 90);
    for (const std::int32_t rate : kBaudraten) {
        FBaud->addItem(QString::number(rate));
    }
    // The box is editable, so a rate that is not among kBaudraten is shown as well.
    FBaud->setCurrentText(QString::number(FBaudWert));
    FPause = Knopf(QStringLiteral("Pause"), QStringLiteral("Anhalten oder wieder den neuesten Daten folgen"), leiste);
    auto* plus = Knopf(QStringLiteral("+"), QStringLiteral("Vergrößern (+)"), leiste);
    auto* minus = Knopf(QStringLiteral("−"), QStringLiteral("Verkleinern (−)"), leiste);
    auto* ganz = Knopf(QStringLiteral("Einpassen"), QStringLiteral("Die ganze Aufzeichnung zeigen"), leiste);
    // The lambdas read FWelle at the click, not now: the toolbar is built before BaueTeiler
    // creates the waveform. Passing FWelle to connect here would hand over a pointer not yet set.
    connect(plus, &QPushButton::clicked, this, [this] { FWelle->Vergroessere(); });
    connect(minus, &QPushButton::clicked, this, [this] { FWelle->Verkleinere(); });
    connect(ganz, &QPushButton::clicked, this, [this] { FWelle->Einpassen(); });
    // The order here is the order on screen. The element type is spelled out because the pointers
    // are of different widget classes, from which no common type would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{new QLabel(QStringLiteral("Leitung:"), leiste), FLeitung,
                                                      beobachten, new QLabel(QStringLiteral("Baud:"), leiste), FBaud,
                                                      FPause, plus, minus, ganz}) {
        reihe->addWidget(w);
    }
    reihe->addStretch(1);
    return leiste;
}

void TMonitorFenster::BaueMenue() {
    QMenu* datei = menuBar()->addMenu(QStringLiteral("&Datei"));
    const QString vcd = QStringLiteral("Value Change Dump (*.vcd)");
    // `vcd` is captured by copy, since the action outlives this method.
    datei->addAction(QStringLiteral("VCD &öffnen …"), QKeySequence::Open, this, [this, vcd] {
        FrageDatei(false, {QStringLiteral("Aufzeichnung öffnen"), vcd, QStringLiteral("vcd"), QString()},
                   &TMonitorFenster::OeffneVcd);
    });
    datei->addAction(QStringLiteral("Aufzeichnung als VCD &speichern …"), QKeySequence::Save, this, [this, vcd] {
        // Dateiname is called inside the lambda, so the offered name carries the time of the save
        // and not that of building the menu.
        FrageDatei(true,
                   {QStringLiteral("Aufzeichnung als VCD speichern"), vcd, QStringLiteral("vcd"),
                    Dateiname(QStringLiteral("aufnahme"), QStringLiteral("vcd"))},
                   &TMonitorFenster::SpeichereVcd);
    });
    datei->addAction(QStringLiteral("Rahmen als &CSV speichern …"), this, [this] {
        FrageDatei(true,
                   {QStringLiteral("Rahmen als CSV speichern"), QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"),
                    Dateiname(QStringLiteral("rahmen"), QStringLiteral("csv"))},
                   &TMonitorFenster::SpeichereCsv);
    });
    datei->addAction(QStringLiteral("Bild als &PNG speichern …"), this, [this] {
        FrageDatei(true,
                   {QStringLiteral("Bild als PNG speichern"), QStringLiteral("PNG (*.png)"), QStringLiteral("png"),
                    Dateiname(QStringLiteral("bild"), QStringLiteral("png"))},
                   &TMonitorFenster::SpeicherePng);
    });
    datei->addSeparator();
    datei->addAction(QStringLiteral("&Beenden"), QKeySequence::Quit, this, &QWidget::close);
    QMenu* ansicht = menuBar()->addMenu(QStringLiteral("&Ansicht"));
    ansicht->addAction(QStringLiteral("&Vergrößern"), QKeySequence::ZoomIn, this, [this] { FWelle->Vergroessere(); });
    ansicht->addAction(QStringLiteral("Ver&kleinern"), QKeySequence::ZoomOut, this, [this] { FWelle->Verkleinere(); });
    ansicht->addAction(QStringLiteral("&Einpassen"), QKeySequence(Qt::CTRL | Qt::Key_0), this,
                       [this] { FWelle->Einpassen(); });
    // Following needs a live source: with a file, or with no source yet, this passes false.
    ansicht->addAction(QStringLiteral("&Live"), QKeySequence(Qt::CTRL | Qt::Key_L), this,
                       [this] { FWelle->SetzeFolgen(FQuelle && FQuelle->Live()); });
    menuBar()->addMenu(QStringLiteral("&Hilfe"))->addAction(QStringLiteral("&Bedienung"), this, [this] {
        Meldung(QString::fromUtf8(kBedienung), QMessageBox::Information);
    });
}

void TMonitorFenster::Verbinde() {
    connect(&FTakt, &QTimer::timeout, this, &TMonitorFenster::Takt);
    // activated reports a choice by the user, not a text set by code, so setCurrentText does not
    // come back through here. Under NoInsert a typed rate missing from the list raises no
    // activated, hence the connection to returnPressed. A listed rate typed in can raise both, so
    // BaudGewaehlt has to bear being called twice.
    connect(FBaud, &QComboBox::activated, this, &TMonitorFenster::BaudGewaehlt);
    connect(FBaud->lineEdit(), &QLineEdit::returnPressed, this, &TMonitorFenster::BaudGewaehlt);
    // Only Enter opens a line from the box; picking an entry merely fills in the text, and the
    // Beobachten button does the rest.
    connect(FLeitung->lineEdit(), &QLineEdit::returnPressed, this, &TMonitorFenster::OeffneLeitung);
    connect(FPause, &QPushButton::clicked, this, [this] { FWelle->SetzeFolgen(!FWelle->Folgt()); });
    connect(FWelle, &TWellenform::FolgenGeaendert, this, &TMonitorFenster::FolgenGeaendert);
    // This and the next connection run in opposite directions. valueChanged also fires when code
    // sets the bar's value, so whoever changes StelleRollbalken or Gerollt must keep the two from
    // answering each other without end.
    connect(FWelle, &TWellenform::AchseGeaendert, this, &TMonitorFenster::StelleRollbalken);
    connect(FRollen, &QScrollBar::valueChanged, this, &TMonitorFenster::Gerollt);
    // The row number serves directly as the index of the frame, so the model has to list the
    // frames in the order of FRahmen, one to a row; sorting or filtering the table would show the
    // wrong frame. activated adds the keyboard to the mouse.
    connect(FTabelle, &QTableView::clicked, this, [this](const QModelIndex& i) { FWelle->ZeigeRahmen(i.row()); });
    connect(FTabelle, &QTableView::activated, this, [this](const QModelIndex& i) { FWelle->ZeigeRahmen(i.row()); });
    connect(FWelle, &TWellenform::RahmenAngeklickt, this, [this](std::size_t i) {
        // Selecting a row from code raises no clicked, so this does not lead back into
        // ZeigeRahmen.
        FTabelle->selectRow(static_cast<int>(i));
        FTabelle->scrollTo(FModell->index(static_cast<int>(i), 0));
    });
}

void TMonitorFenster::Meldung(const QString& text, QMessageBox::Icon symbol) {
    // Not modal in the sense of waiting: the line keeps being read while it shows.
    auto* box = new QMessageBox(symbol, QString::fromUtf8(kTitel), text, QMessageBox::Ok, this);
    // Paths and error texts are shown character by character, even where they look like markup.
    box->setTextFormat(Qt::PlainText);
    // open() returns at once and this method ends while the box is still showing, so the box lives
    // on the heap and deletes itself when closed. Callers carry on without waiting for an answer.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

}  // namespace linkwart
