// Windows-1252 on the line: what is sent for a typed text, and what is shown
// for the bytes of received frames.
#include "Zeichensatz.h"

#include "Empfangen.h"

#include <gtest/gtest.h>

#include <vector>

namespace linkwart {
namespace {

// Checks the conversion between Unicode text and Windows-1252 bytes in both directions. Tables
// give typed text with the bytes expected from TextFuerLeitung, and received frames with the text
// expected from TEmpfangsZeichen; between them, AusCP1252 and NachCP1252 are checked byte by byte.
// Receiving depends on the order of frames, since a line break may be spread over two of them.
struct Kodierung {
    QString Text;
    std::string Bytes;
};

TEST(Zeichensatz, EncodesTypedTextForTheLine) {
    // The bytes of "Grüße" are written as two literals because the e would otherwise be read as
    // one more hex digit of \xDF. The NUL row gives its length, as the string would else end at
    // once.
    const std::vector<Kodierung> tabelle = {
        {"Hallo", "Hallo"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb", "a\r\nb"},  // a pasted Windows line break stays one
        {"a\rb", "a\r\nb"},
        {QString::fromUtf8("a\u2029b"), "a\r\nb"},
        {QString::fromUtf8("Grüße"),
         "Gr\xFC\xDF"
         "e"},
        {QString::fromUtf8("€ „Š“ ™"), "\x80 \x84\x8A\x93 \x99"},
        {QString::fromUtf8("Ω→"), "??"},
        {QString::fromUtf8("x😀y"), "x?y"},  // one '?' per character, not per UTF-16 unit
        {QString(QChar(0)) + "\t", std::string("\0\t", 2)},
    };
    for (const Kodierung& fall : tabelle) {
        EXPECT_EQ(TextFuerLeitung(fall.Text), fall.Bytes) << fall.Text.toStdString();
    }
}

TEST(Zeichensatz, EveryPrintableByteSurvivesTheRoundTrip) {
    // The counter is an int because an unsigned char could never exceed 0xFF and the loop would
    // not end. Bytes that Windows-1252 leaves undefined, such as 0x81, are in the range and must
    // come back unchanged too.
    for (int b = 0x20; b <= 0xFF; ++b) {
        const char32_t zeichen = AusCP1252(static_cast<unsigned char>(b));
        EXPECT_EQ(NachCP1252(zeichen), static_cast<unsigned char>(b)) << b;
    }
    // Fixed points, since two tables wrong in the same way would still pass the round trip.
    EXPECT_EQ(AusCP1252(0x80), U'\u20AC');
    EXPECT_EQ(AusCP1252(0x9F), U'\u0178');
    EXPECT_EQ(AusCP1252(0xE4), U'\u00E4');
    EXPECT_FALSE(NachCP1252(U'\u0100').has_value());
}

struct Empfang {
    const char* Name;
    std::vector<std::string> Frames;  // the receiver's Text, one per frame
    QString Anzeige;
};

TEST(Zeichensatz, ShowsReceivedFramesWithoutCuttingOrHidingBytes) {
    const std::vector<Empfang> tabelle = {
        {"Text", {"H", "i"}, "Hi"},
        {"CrLfIsOneBreak", {"a", "\r", "\n", "b"}, "a\nb"},
        {"LoneCrAndLf", {"a", "\r", "\r", "b", "\n", "c"}, "a\n\nb\nc"},
        {"LfAfterOtherByte",
         {"\r", "x", "\n"},
         "\n"
         "x\n"},
        {"NulAndControls",
         {"a", std::string(1, '\0'), "\x1B", "\x7F", "\t", "b"},
         QString::fromUtf8("a\u2400\u241B\u2421\tb")},
        {"Cp1252", {"\x80", "\xE4", "\xFF"}, QString::fromUtf8("€äÿ")},
        {"UndefinedByte", {"\x81"}, QString::fromUtf8("\uFFFD")},
        {"Damaged", {"W~", "\xFF~"}, QString::fromUtf8("W~ÿ~")},
        {"DamagedCrIsNoBreak", {"a", "\r~", "\n"}, QString::fromUtf8("a\u240D~\n")},
        {"BlankStaysDamagedTabShows", {"a", " ", "\t~", "\t"}, QString::fromUtf8("a \u2409~\t")},
        {"OtherStation", {"", "a", ""}, "a"},
        {"Markup", {"<", "i", ">"}, "<i>"},
    };
    for (const Empfang& fall : tabelle) {
        // A new receiver for each row, so that a "\r" remembered from one case cannot affect the
        // next.
        TEmpfangsZeichen empfang;
        std::u32string angezeigt;
        for (const std::string& frame : fall.Frames) {
            angezeigt += empfang.Anzeige(test::Empfangen(frame));
        }
        EXPECT_EQ(QString::fromUcs4(angezeigt.data(), static_cast<qsizetype>(angezeigt.size())), fall.Anzeige)
            << fall.Name;
    }
}

}  // namespace
}  // namespace linkwart
