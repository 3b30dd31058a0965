/*
 * Converts typed text into the bytes sent on the line, and received frames into text for a view.
 * Anzeige decides whether a frame shows at all and passes its byte through Zeichen, which picks a
 * line break, a control picture or the decoded character. Zeichen remembers an intact 13 from one
 * call to the next, so one object must see a line's frames in the order they arrive.
 */
#include "uTextwandlung.h"

#include <optional>

namespace linkwart {
namespace {

constexpr unsigned char kCR = 13;
constexpr unsigned char kLF = 10;
constexpr unsigned char kTab = 9;
constexpr char kFehlerMarke = '~';
constexpr char32_t kErsatz = 0xFFFD;

bool IstZeilenumbruch(char32_t c) { return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029; }

}  // namespace

std::string TextFuerLeitung(const std::u32string& text) {
    std::string bytes;
    bytes.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (IstZeilenumbruch(c)) {
            // Skips the \n of a pair so that it makes one break; \n followed by \r still makes
            // two.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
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

std::string AlsUtf8(const std::u32string& text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (const char32_t c : text) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // U+20AC splits into 2, 2 and 0x2C, giving E2 82 AC.
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

std::u32string TEmpfangsZeichen::Anzeige(const TEmpfangenerRahmen& Rahmen) {
    if (!Rahmen.Intakt) {
        std::u32string anzeige = Zeichen(Rahmen.Zeichen, true);
        return anzeige + Zeichen(kFehlerMarke, false);
    }
    // A frame for another station never reaches Zeichen, so a 13 and a 10 on either side of it
    // still join into one break.
    return Rahmen.FuerStation ? Zeichen(Rahmen.Zeichen, false) : std::u32string();
}

std::u32string TEmpfangsZeichen::Zeichen(unsigned char b, bool beschaedigt) {
    // Cleared before any return, so a 13 affects only the very next byte: 13 10 10 gives two
    // breaks, and a damaged byte in between ends the pair.
    const bool nachCR = FNachCR;
    FNachCR = false;
    if (!beschaedigt && (b == kCR || b == kLF)) {
        if (b == kLF && nachCR) {
            return {};  // completes the line break its 13 already made
        }
        FNachCR = b == kCR;
        return U"\n";
    }
    const bool zeigen = b != ' ' && (b != kTab || beschaedigt);  // blanks stay blanks here
    if (const std::optional<char32_t> bild = Steuerbild(b); bild && zeigen) {
        return std::u32string(1, *bild);
    }
    const char32_t c = AusCP1252(b);
    // Tests the decoded value, not the byte: 0x80 itself decodes to U+20AC and passes.
    if (c >= 0x80 && c <= 0x9F) {
        return std::u32string(1, kErsatz);  // no character behind these five bytes
    }
    return std::u32string(1, c);
}

}  // namespace linkwart
