#include "Portspeicher.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace linkwart {
namespace {

const QString kHersteller = QStringLiteral("Linkwart");
const QString kProgramm = QStringLiteral("Linkwart3");

// QSettings opens its file blocking: a FIFO (or a folder) in its place would
// hold the program up before its window appears. Then nothing is remembered.
// The path is where QSettings keeps a user's settings on Linux.
bool DateiTaugt() {
    const QFileInfo datei(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' + kHersteller +
                          '/' + kProgramm + QStringLiteral(".conf"));
    return !datei.exists() || datei.isFile();
}

class TQtSpeicher final : public TEinstellungsspeicher {
public:
    std::optional<std::string> Lies(const std::string& Schluessel) const override {
        if (!DateiTaugt()) {
            return std::nullopt;
        }
        const QVariant wert =
            QSettings(QSettings::UserScope, kHersteller, kProgramm).value(QString::fromStdString(Schluessel));
        if (!wert.isValid() || !wert.canConvert<QString>()) {
            return std::nullopt;
        }
        std::string text = wert.toString().toStdString();
        if (text.size() > kLaengsterWert) {
            return std::nullopt;
        }
        return text;
    }

    void Schreibe(const std::string& Schluessel, const std::string& Wert) override {
        if (DateiTaugt()) {
            QSettings(QSettings::UserScope, kHersteller, kProgramm)
                .setValue(QString::fromStdString(Schluessel), QString::fromStdString(Wert));
        }
    }
};

}  // namespace

TEinstellungsspeicher& QtEinstellungsspeicher() {
    static TQtSpeicher speicher;
    return speicher;
}

void LadeGewaehlteGeraete(TPortQuellen& Quellen) { TEinstellungen(QtEinstellungsspeicher()).LadeGewaehlteGeraete(Quellen); }

void SpeichereGewaehltesGeraet(int Nr, const QString& Geraet) {
    TEinstellungen(QtEinstellungsspeicher()).SpeichereGewaehltesGeraet(Nr, Geraet.toStdString());
}

}  // namespace linkwart
