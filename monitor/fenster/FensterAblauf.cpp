// The window's running side: taking data from the line, the rate, following
// the newest data, the scroll bar and the status line.
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <cmath>

#include "Anbindung.h"
#include "Meldungen.h"
#include "MonitorFenster.h"
#include "RahmenModell.h"
#include "Wellenform.h"

namespace linkwart {
namespace {

constexpr int kRollSchritte = 10000;
constexpr int kTaktMs = 40;  // 25 looks a second: fluid, and a busy line at rate 1000 costs under a tenth of a core
// What the window holds of a recording at most; the oldest goes first.
constexpr std::size_t kHoechstBytes = std::size_t{256} << 20;
constexpr int kLadeTaktMs = 5;       // while a file loads: a bounded share each look, often
constexpr int kRuhigerTaktMs = 100;  // while the line rests; a first change shows a tenth of a second late at most
constexpr int kRuhigMs = 1000;       // how often the view of an idle line moves on
constexpr int kNachziehMs = 250;     // how often the table follows and the status line is renewed

QString Aufloesung(std::int64_t ns) {
    if (ns <= 0) {
        return QStringLiteral("Zeiten exakt");
    }
    QLocale deutsch(QLocale::German, QLocale::Germany);
    return QStringLiteral("Abtastung alle %1 µs").arg(deutsch.toString(static_cast<double>(ns) / 1e3, 'f', 0));
}

}  // namespace

void TMonitorFenster::Beobachte(std::unique_ptr<TLinienQuelle> quelle, const QString& name) {
    FQuelle = std::move(quelle);
    FQuellName = name;
    FOffeneLeitung.clear();
    FDaten.Leere();
    FVerworfen = false;
    FSeitGezeichnet.start();
    FSeitNachgezogen.start();
    FUngezeichnet = false;
    FNachzuziehen = false;
    FTakt.stop();
    const bool live = FQuelle && FQuelle->Live();
    if (live || (FQuelle && FQuelle->Laden())) {
        FTakt.start(kTaktMs);  // a file still loading is taken as it comes, as a line
    } else if (FQuelle) {
        FQuelle->Hole(FDaten);
    }
    Neu();
    FWelle->SetzeFolgen(live);
    if (!live) {
        FWelle->Einpassen();
    }
}

void TMonitorFenster::OeffneLeitung() {
    const QString name = FLeitung->currentText().trimmed();
    if (name.isEmpty()) {
        Meldung(QStringLiteral("Bitte eine Leitung angeben: sim:NAME oder den Pfad einer seriellen Schnittstelle."));
        return;
    }
    Oeffne(name);
}

void TMonitorFenster::Oeffne(const QString& name) {
    if (name == FOffeneLeitung) {
        Beobachte(nullptr, QString());  // a port opens once: the old watcher lets go of it first
    }
    std::string fehler;
    std::unique_ptr<TLinienQuelle> quelle = OeffneLinienQuelle(name.toStdString(), FDaten.BitzeitNs(), fehler);
    if (!quelle) {
        Meldung(
            QStringLiteral("Die Leitung %1 lässt sich nicht beobachten: %2").arg(name, QString::fromStdString(fehler)));
        return;
    }
    if (FLeitung->findText(name) < 0) {
        FLeitung->addItem(name);
    }
    Beobachte(std::move(quelle), QStringLiteral("Leitung ") + name);
    FOffeneLeitung = name;
}

void TMonitorFenster::Abfragen() {
    if (FQuelle) {
        Takt();
        FWelle->DatenGeaendert();
        Nachziehen(true);
    }
}

// Changes are drawn at once; an idle line only moves on, and that is drawn
// now and then; the table's scrolling and the status line follow a few
// times a second, as shaping their text costs more than drawing the trace.
void TMonitorFenster::Takt() {
    if (!FQuelle) {
        return;
    }
    const std::size_t rahmen = FDaten.Rahmen().size();
    const std::size_t eintraege = FDaten.Aufzeichnung().Wechsel().size();
    const std::int64_t bekannt = FDaten.Aufzeichnung().EndeNs();
    const bool geladen = !FQuelle->Live() && !FQuelle->Laden();  // asked first: the last batch is in
    FQuelle->Hole(FDaten);
    Beschraenke();
    if (geladen) {
        Geladen();
        return;
    }
    const bool neu = FDaten.Aufzeichnung().Wechsel().size() != eintraege;
    FUngezeichnet = FUngezeichnet || FDaten.Aufzeichnung().EndeNs() != bekannt;
    FNachzuziehen = FNachzuziehen || FUngezeichnet || neu;
    FTakt.setInterval(FQuelle->Laden() ? kLadeTaktMs : neu ? kTaktMs : kRuhigerTaktMs);
    if (FDaten.Rahmen().size() != rahmen) {
        FModell->Angehaengt();
    }
    if (neu || (FUngezeichnet && FSeitGezeichnet.hasExpired(kRuhigMs))) {
        FUngezeichnet = false;
        FSeitGezeichnet.start();
        FWelle->DatenGeaendert();
    }
    Nachziehen(false);
}

// A file is read to its end: shown whole, and no longer polled.
void TMonitorFenster::Geladen() {
    FTakt.stop();
    FDaten.Schluss();
    Neu();
    FWelle->Einpassen();
}

void TMonitorFenster::Nachziehen(bool sofort) {
    if (!FNachzuziehen || (!sofort && !FSeitNachgezogen.hasExpired(kNachziehMs))) {
        return;
    }
    FNachzuziehen = false;
    FSeitNachgezogen.start();
    if (FWelle->Folgt()) {
        FTabelle->scrollToBottom();
    }
    ZeigeStatus();
}

void TMonitorFenster::BaudGewaehlt() {
    const QString text = FBaud->currentText().trimmed();
    bool zahl = false;
    const int baud = text.toInt(&zahl);
    if (!zahl || !BitzeitNs(baud)) {
        Meldung(QString::fromStdString(zahl ? BaudNichtVerwendbar(baud) : KeineGanzeZahl(Zitat(text.toStdString()))));
        FBaud->setCurrentText(QString::number(FBaudWert));
        return;
    }
    FBaudGewaehlt = true;
    FRatenHerkunft.clear();
    SetzeBaud(baud);
}

void TMonitorFenster::SetzeBaud(std::int32_t baud) {
    FBaud->setCurrentText(QString::number(baud));
    if (baud == FBaudWert) {
        return;
    }
    FBaudWert = baud;
    FDaten.SetzeBitzeit(*BitzeitNs(baud));
    Neu();
    if (FQuelle && FQuelle->Live() && FQuelle->AufloesungNs() > 0) {
        Oeffne(FOffeneLeitung);  // a serial port is read at intervals tied to the bit time: again, at the new rate
    }
}

// A line watched for hours would fill the memory: past the limit the oldest
// quarter goes, from the recording and the frames.
void TMonitorFenster::Beschraenke() {
    if (FDaten.Bytes() <= kHoechstBytes) {
        return;
    }
    FDaten.VergissAeltestes();
    FVerworfen = true;
    Neu();
}

// Everything shown was decoded afresh or replaced.
void TMonitorFenster::Neu() {
    FModell->Erneuert();
    FWelle->DatenGeaendert();
    ZeigeStatus();
}

void TMonitorFenster::FolgenGeaendert(bool folgt) {
    FPause->setText(folgt ? QStringLiteral("Pause") : QStringLiteral("Live"));
    if (folgt) {
        FTabelle->scrollToBottom();
    }
}

void TMonitorFenster::ZeigeStatus() {
    QLocale deutsch(QLocale::German, QLocale::Germany);
    const std::size_t bytes = FDaten.Bytes();
    QStringList teile;
    teile << (FQuellName.isEmpty() ? QStringLiteral("keine Leitung") : FQuellName);
    if (const std::optional<int> prozent = FQuelle ? FQuelle->Laden() : std::nullopt) {
        teile << (*prozent < 0 ? QStringLiteral("Lade Datei …") : QStringLiteral("Lade Datei … %1 %").arg(*prozent));
    }
    teile << QStringLiteral("Rate %1 (%2 ms je Bit)").arg(FBaudWert).arg(FDaten.BitzeitNs() / 1000000);
    if (!FRatenHerkunft.isEmpty()) {
        teile << FRatenHerkunft;
    }
    if (FQuelle && FQuelle->Live()) {
        teile << Aufloesung(FQuelle->AufloesungNs());
    }
    teile << QStringLiteral("%1 Wechsel")
                 .arg(deutsch.toString(static_cast<qulonglong>(FDaten.Aufzeichnung().Wechsel().size())));
    teile << QStringLiteral("%1 Rahmen").arg(deutsch.toString(static_cast<qulonglong>(FDaten.Rahmen().size())));
    teile << deutsch.formattedDataSize(static_cast<qint64>(bytes), 1, QLocale::DataSizeTraditionalFormat) +
                 QStringLiteral(" von höchstens %1")
                     .arg(deutsch.formattedDataSize(static_cast<qint64>(kHoechstBytes), 0,
                                                    QLocale::DataSizeTraditionalFormat));
    if (FVerworfen) {
        teile << QStringLiteral("Älteres verworfen");
    }
    if (FQuelle && !FQuelle->Fehler().empty()) {
        teile << QString::fromStdString(FQuelle->Fehler());
    }
    FStatus->setText(teile.join(QStringLiteral("  ·  ")));
}

// The scroll bar spans the whole recording; its handle is the visible part.
void TMonitorFenster::StelleRollbalken() {
    const QSignalBlocker still(FRollen);
    const TZeitachse& achse = FWelle->Achse();
    const double sichtbar = achse.NsProPixel * FWelle->width();
    const double weg =
        static_cast<double>(FDaten.Aufzeichnung().EndeNs() - FDaten.Aufzeichnung().AnfangNs()) - sichtbar;
    FRollen->setEnabled(weg > 0);
    if (weg <= 0) {
        FRollen->setRange(0, 0);
        return;
    }
    FRollen->setRange(0, kRollSchritte);
    FRollen->setPageStep(static_cast<int>(std::clamp(kRollSchritte * sichtbar / weg, 1.0, 1.0 * kRollSchritte)));
    const double anteil = (achse.VonNs - FDaten.Aufzeichnung().AnfangNs()) / weg;
    FRollen->setValue(static_cast<int>(std::lround(std::clamp(anteil, 0.0, 1.0) * kRollSchritte)));
}

void TMonitorFenster::Gerollt(int wert) {
    if (wert >= kRollSchritte) {
        const bool live = FQuelle && FQuelle->Live();
        FWelle->SetzeFolgen(live);
        if (live) {
            return;
        }
    }
    const double sichtbar = FWelle->Achse().NsProPixel * FWelle->width();
    const double weg =
        static_cast<double>(FDaten.Aufzeichnung().EndeNs() - FDaten.Aufzeichnung().AnfangNs()) - sichtbar;
    TZeitachse achse = FWelle->Achse();
    achse.VonNs = FDaten.Aufzeichnung().AnfangNs() + weg * wert / kRollSchritte;
    FWelle->SetzeFolgen(false);
    FWelle->SetzeAchse(achse);
}

}  // namespace linkwart
