/*
 * Keeps one switch per user in QSettings; loading and saving must name the same organisation,
 * application and key, or a saved choice would not be found again.
 */
#include "Sendeeinstellung.h"

#include <QSettings>

namespace linkwart {
namespace {

const QString kSchluessel = QStringLiteral("Senden/KollisionenVermeiden");

}  // namespace

bool LadeKollisionenVermeiden() {
    const QSettings einstellungen(QSettings::UserScope, QStringLiteral("Linkwart"), QStringLiteral("Linkwart3"));
    return einstellungen.value(kSchluessel, true).toBool();
}

void SpeichereKollisionenVermeiden(bool An) {
    QSettings einstellungen(QSettings::UserScope, QStringLiteral("Linkwart"), QStringLiteral("Linkwart3"));
    einstellungen.setValue(kSchluessel, An);
}

}  // namespace linkwart
