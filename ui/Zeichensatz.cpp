#include "Zeichensatz.h"

#include <QList>

namespace linkwart {

std::string TextFuerLeitung(const QString& text) {
    const QList<uint> zeichen = text.toUcs4();
    return TextFuerLeitung(std::u32string(zeichen.begin(), zeichen.end()));
}

QString TEmpfangsText::Anzeige(const std::string& frameText) {
    const std::u32string anzeige = FZeichen.Anzeige(frameText);
    return QString::fromUcs4(anzeige.data(), static_cast<qsizetype>(anzeige.size()));
}

}  // namespace linkwart
