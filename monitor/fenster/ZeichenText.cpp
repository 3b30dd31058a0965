#include "ZeichenText.h"

#include "Zeichensatz.h"

namespace linkwart {
namespace {

constexpr char16_t kSteuerBilder = 0x2400;  // U+2400 + byte pictures bytes 0 to 32
constexpr char16_t kDelBild = 0x2421;
constexpr char16_t kErsatz = 0xFFFD;
constexpr char16_t kOffenerKasten = 0x2423;  // ␣
constexpr std::uint8_t kNbsp = 0xA0;
constexpr std::uint8_t kLeer = 0x20;
constexpr std::uint8_t kDel = 0x7F;

}  // namespace

QString LesbaresZeichen(std::uint8_t byte) {
    if (byte <= kLeer) {
        return QString(QChar(static_cast<char16_t>(kSteuerBilder + byte)));
    }
    if (byte == kDel) {
        return QString(QChar(kDelBild));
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
