// The window's files: a recording opened from or saved as VCD, the frame
// table as CSV and the visible waveform as PNG.
#include <QFileDialog>
#include <QFileInfo>
#include <QPixmap>

#include <fstream>

#include "Anbindung.h"
#include "DateiDialog.h"
#include "MonitorFenster.h"
#include "Wellenform.h"
#include "uVcd.h"
#include "uVcdBaud.h"

namespace linkwart {

void TMonitorFenster::FrageDatei(bool speichern, const TDateiart& art,
                                 bool (TMonitorFenster::*aktion)(const QString&)) {
    const std::unique_ptr<QFileDialog> dialog = DateiDialog(this, art, speichern);
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        (this->*aktion)(dialog->selectedFiles().first());
    }
}

// The rate the recording was made at, unless the user chose one; never one
// assumed without a word.
bool TMonitorFenster::OeffneVcd(const QString& pfad) {
    TRatenwahl rate;
    if (!FBaudGewaehlt) {
        rate = WaehleBaud(pfad.toStdString(), std::nullopt, "");
        if (!rate.Baud) {
            Meldung(QString::fromStdString(rate.Warum));
            return false;
        }
    }
    std::string fehler;
    std::unique_ptr<TLinienQuelle> datei = OeffneVcdQuelle(pfad.toStdString(), fehler);
    if (!datei) {
        Meldung(QString::fromStdString(fehler));
        return false;
    }
    Beobachte(std::move(datei), QStringLiteral("Datei ") + QFileInfo(pfad).fileName());
    if (rate.Baud) {
        FRatenHerkunft = QString::fromStdString(rate.Warum);
        SetzeBaud(*rate.Baud);
    }
    return true;
}

bool TMonitorFenster::SpeichereVcd(const QString& pfad) {
    if (FQuelle && FQuelle->Live()) {
        Takt();  // what the line brought up to the click
    }
    const std::string fehler =
        FQuelle ? SichereVcd(pfad.toStdString(), FDaten.Aufzeichnung(), FBaudWert) : "Es gibt noch keine Aufzeichnung.";
    if (!fehler.empty()) {
        Meldung(QString::fromStdString(fehler));
    }
    return fehler.empty();
}

bool TMonitorFenster::SpeichereCsv(const QString& pfad) {
    const std::string fehler = SichereCsv(pfad.toStdString(), FDaten);
    if (!fehler.empty()) {
        Meldung(QString::fromStdString(fehler));
    }
    return fehler.empty();
}

// grab() renders at the screen's device pixel ratio, so the picture is as sharp as the screen.
bool TMonitorFenster::SpeicherePng(const QString& pfad) {
    std::ofstream datei;
    if (const std::string fehler = OeffneZumSchreiben(pfad.toStdString(), datei); !fehler.empty()) {
        Meldung(QString::fromStdString(fehler));
        return false;
    }
    datei.close();
    if (!FWelle->grab().save(pfad, "PNG")) {
        Meldung(QStringLiteral("Das Bild lässt sich nicht speichern: %1").arg(pfad));
        return false;
    }
    return true;
}

}  // namespace linkwart
