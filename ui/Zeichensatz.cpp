#include "Zeichensatz.h"

#include <QList>

namespace linkwart {
namespace {

constexpr unsigned char kCR = 13;
constexpr unsigned char kLF = 10;
constexpr unsigned char kTab = 9;
constexpr char kFehlerMarke = '~';

bool IstZeilenumbruch(char32_t c) { return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029; }

}  // namespace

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
    const bool zeigen = b != ' ' && (b != kTab || beschaedigt);  // blanks stay blanks here
    if (const std::optional<char32_t> bild = Steuerbild(b); bild && zeigen) {
        return QString::fromUcs4(&*bild, 1);
    }
    const char32_t c = AusCP1252(b);
    if (c >= 0x80 && c <= 0x9F) {
        return QString(QChar(0xFFFD));  // no character behind these five bytes
    }
    return QString::fromUcs4(&c, 1);
}

}  // namespace linkwart
