#include "Portspeicher.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace linkwart {
namespace {

const QString kHersteller = QStringLiteral("Linkwart");
const QString kProgramm = QStringLiteral("Linkwart3");

QString Schluessel(int nr) { return QStringLiteral("Com%1/Geraet").arg(nr); }

QString Schluessel(int nr, TPortFeld feld) {
    const char* name = feld == TPortFeld::Baud            ? "Baud"
                       : feld == TPortFeld::EigeneAdresse ? "EigeneAdresse"
                                                          : "ZielAdresse";
    return QStringLiteral("Com%1/%2").arg(nr).arg(QString::fromLatin1(name));
}

// QSettings opens its file blocking: a FIFO (or a folder) in its place would
// hold the program up before its window appears. Then nothing is remembered.
// The path is where QSettings keeps a user's settings on Linux.
bool DateiTaugt() {
    const QFileInfo datei(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' + kHersteller +
                          '/' + kProgramm + QStringLiteral(".conf"));
    return !datei.exists() || datei.isFile();
}

}  // namespace

void LadeGewaehlteGeraete(TPortQuellen& Quellen) {
    if (!DateiTaugt()) {
        return;
    }
    QSettings einstellungen(QSettings::UserScope, kHersteller, kProgramm);
    for (std::size_t i = 0; i < Quellen.size(); ++i) {
        const QString geraet = einstellungen.value(Schluessel(static_cast<int>(i) + 1)).toString();
        if (!geraet.isEmpty()) {
            Quellen[i].chosen = geraet.toStdString();
        }
    }
}

QString GespeicherterWert(int Nr, TPortFeld Feld) {
    if (!DateiTaugt()) {
        return {};
    }
    return QSettings(QSettings::UserScope, kHersteller, kProgramm).value(Schluessel(Nr, Feld)).toString();
}

void SpeichereWert(int Nr, TPortFeld Feld, const QString& Wert) {
    if (DateiTaugt()) {
        QSettings(QSettings::UserScope, kHersteller, kProgramm).setValue(Schluessel(Nr, Feld), Wert);
    }
}

void SpeichereGewaehltesGeraet(int Nr, const QString& Geraet) {
    if (!DateiTaugt()) {
        return;
    }
    QSettings einstellungen(QSettings::UserScope, kHersteller, kProgramm);
    einstellungen.setValue(Schluessel(Nr), Geraet);
}

}  // namespace linkwart
