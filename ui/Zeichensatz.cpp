#include "Zeichensatz.h"

#include <QList>

#include <array>

namespace linkwart {
namespace {

// Where Windows-1252 differs from Latin-1: bytes 0x80 to 0x9F.
constexpr std::array<char16_t, 32> kC1Bereich = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

constexpr unsigned char kCR = 13;
constexpr unsigned char kLF = 10;
constexpr unsigned char kTab = 9;
constexpr unsigned char kDel = 127;
constexpr char16_t kSteuerBilder = 0x2400;  // U+2400 + byte pictures bytes 0 to 31
constexpr char16_t kDelBild = 0x2421;
constexpr char kFehlerMarke = '~';

bool IstZeilenumbruch(char32_t c) { return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029; }

}  // namespace

char32_t AusCP1252(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F) {
        return kC1Bereich[b - 0x80];
    }
    return b;
}

std::optional<unsigned char> NachCP1252(char32_t zeichen) {
    if (zeichen < 0x80 || (zeichen >= 0xA0 && zeichen <= 0xFF)) {
        return static_cast<unsigned char>(zeichen);
    }
    for (std::size_t i = 0; i < kC1Bereich.size(); ++i) {
        if (kC1Bereich[i] == zeichen) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

std::string TextFuerLeitung(const QString& text) {
    const QList<uint> zeichen = text.toUcs4();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(zeichen.size()) + 16);
    for (qsizetype i = 0; i < zeichen.size(); ++i) {
        const char32_t c = zeichen[i];
        if (IstZeilenumbruch(c)) {
            if (c == '\r' && i + 1 < zeichen.size() && zeichen[i + 1] == '\n') {
                ++i;
            }
            bytes += static_cast<char>(kCR);
            bytes += static_cast<char>(kLF);
        } else {
            bytes += static_cast<char>(NachCP1252(c).value_or('?'));
        }
    }
    return bytes;
}

QString TEmpfangsText::Anzeige(const std::string& frameText) {
    // A frame contributes nothing, its character, or its character and the
    // damage mark.
    const bool beschaedigt = frameText.size() == 2 && frameText[1] == kFehlerMarke;
    QString anzeige;
    for (std::size_t i = 0; i < frameText.size(); ++i) {
        const bool markiert = beschaedigt && i == 0;
        anzeige += Zeichen(static_cast<unsigned char>(frameText[i]), markiert);
    }
    return anzeige;
}

QString TEmpfangsText::Zeichen(unsigned char b, bool beschaedigt) {
    const bool nachCR = FNachCR;
    FNachCR = false;
    if (!beschaedigt && (b == kCR || b == kLF)) {
        if (b == kLF && nachCR) {
            return {};  // completes the line break its 13 already made
        }
        FNachCR = b == kCR;
        return QStringLiteral("\n");
    }
    if (b == kDel) {
        return QString(QChar(kDelBild));
    }
    if (b < 0x20 && (b != kTab || beschaedigt)) {
        return QString(QChar(static_cast<char16_t>(kSteuerBilder + b)));
    }
    const char32_t c = AusCP1252(b);
    if (c >= 0x80 && c <= 0x9F) {
        return QString(QChar(0xFFFD));  // no character behind these five bytes
    }
    return QString::fromUcs4(&c, 1);
}

}  // namespace linkwart
