#include "Portspeicher.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "Comm.h"

namespace linkwart {
namespace {

constexpr int kPorts = 2;

const QString kHersteller = QStringLiteral("Linkwart");
const QString kProgramm = QStringLiteral("Linkwart3");

QString Schluessel(int nr) { return QStringLiteral("Com%1/Geraet").arg(nr); }

// QSettings opens its file blocking: a FIFO (or a folder) in its place would
// hold the program up before its window appears. Then nothing is remembered.
// The path is where QSettings keeps a user's settings on Linux.
bool DateiTaugt() {
    const QFileInfo datei(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' + kHersteller +
                          '/' + kProgramm + QStringLiteral(".conf"));
    return !datei.exists() || datei.isFile();
}

}  // namespace

void LadeGewaehlteGeraete() {
    if (!DateiTaugt()) {
        return;
    }
    QSettings einstellungen(QSettings::UserScope, kHersteller, kProgramm);
    for (int nr = 1; nr <= kPorts; ++nr) {
        const QString geraet = einstellungen.value(Schluessel(nr)).toString();
        if (!geraet.isEmpty()) {
            SetChosenDevice(nr, geraet.toStdString());
        }
    }
}

void SpeichereGewaehltesGeraet(int Nr, const QString& Geraet) {
    SetChosenDevice(Nr, Geraet.toStdString());
    if (!DateiTaugt()) {
        return;
    }
    QSettings einstellungen(QSettings::UserScope, kHersteller, kProgramm);
    einstellungen.setValue(Schluessel(Nr), Geraet);
}

}  // namespace linkwart
