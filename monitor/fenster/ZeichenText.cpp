#include "ZeichenText.h"

#include "uCP1252.h"

namespace linkwart {
namespace {

constexpr char16_t kErsatz = 0xFFFD;
constexpr char16_t kOffenerKasten = 0x2423;  // ␣
constexpr std::uint8_t kNbsp = 0xA0;

}  // namespace

QString LesbaresZeichen(std::uint8_t byte) {
    if (const std::optional<char32_t> bild = Steuerbild(byte)) {
        return QString::fromUcs4(&*bild, 1);
    }
    if (byte == kNbsp) {
        return QString(QChar(kOffenerKasten));  // a blank that would not show
    }
    const char32_t c = AusCP1252(byte);
    if (!QChar::isPrint(c)) {
        return QString(QChar(kErsatz));  // the five bytes without a character, the soft hyphen
    }
    return QString::fromUcs4(&c, 1);
}

QString Hex(std::uint8_t byte) {
    return QStringLiteral("0x") + QStringLiteral("%1").arg(static_cast<unsigned>(byte), 2, 16, QChar('0')).toUpper();
}

QString ZeichenUndHex(std::uint8_t byte) { return LesbaresZeichen(byte) + QChar(' ') + Hex(byte); }

}  // namespace linkwart
