/*
 * Converts Qt's UTF-16 to whole code points, joining surrogate pairs, for the UTF-32 overload.
 */
#include "Zeichensatz.h"

#include <QList>

namespace linkwart {

std::string TextFuerLeitung(const QString& text) {
    const QList<uint> zeichen = text.toUcs4();
    return TextFuerLeitung(std::u32string(zeichen.begin(), zeichen.end()));
}

}  // namespace linkwart
