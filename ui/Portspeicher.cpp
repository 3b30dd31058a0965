#include "Portspeicher.h"

#include <QSettings>

#include "Comm.h"

namespace linkwart {
namespace {

constexpr int kPorts = 2;

const QString kHersteller = QStringLiteral("Linkwart");
const QString kProgramm = QStringLiteral("Linkwart3");

QString Schluessel(int nr) { return QStringLiteral("Com%1/Geraet").arg(nr); }

QString Schluessel(int nr, TPortFeld feld) {
    const char* name = feld == TPortFeld::Baud            ? "Baud"
                       : feld == TPortFeld::EigeneAdresse ? "EigeneAdresse"
                                                          : "ZielAdresse";
    return QStringLiteral("Com%1/%2").arg(nr).arg(QString::fromLatin1(name));
}

}  // namespace

void LadeGewaehlteGeraete() {
    QSettings einstellungen(QSettings::UserScope, kHersteller, kProgramm);
    for (int nr = 1; nr <= kPorts; ++nr) {
        const QString geraet = einstellungen.value(Schluessel(nr)).toString();
        if (!geraet.isEmpty()) {
            SetChosenDevice(nr, geraet.toStdString());
        }
    }
}

QString GespeicherterWert(int Nr, TPortFeld Feld) {
    return QSettings(QSettings::UserScope, kHersteller, kProgramm).value(Schluessel(Nr, Feld)).toString();
}

void SpeichereWert(int Nr, TPortFeld Feld, const QString& Wert) {
    QSettings(QSettings::UserScope, kHersteller, kProgramm).setValue(Schluessel(Nr, Feld), Wert);
}

void SpeichereGewaehltesGeraet(int Nr, const QString& Geraet) {
    QSettings einstellungen(QSettings::UserScope, kHersteller, kProgramm);
    einstellungen.setValue(Schluessel(Nr), Geraet);
    SetChosenDevice(Nr, Geraet.toStdString());
}

}  // namespace linkwart
