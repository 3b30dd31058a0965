/*
 * Converts between bytes and Unicode through one table for 0x80 to 0x9F, read by index one way and
 * searched the other; outside it, byte and code point are equal.
 */
#include "uCP1252.h"

#include <array>
#include <cstddef>

namespace linkwart {
namespace {

// Where Windows-1252 differs from Latin-1: bytes 0x80 to 0x9F.
constexpr std::array<char16_t, 32> kC1Bereich = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

constexpr unsigned char kLeer = 0x20;
constexpr unsigned char kDel = 0x7F;
constexpr char32_t kSteuerBilder = 0x2400;
constexpr char32_t kDelBild = 0x2421;

}  // namespace

char32_t AusCP1252(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F) {
        return kC1Bereich[b - 0x80];
    }
    return b;
}

std::optional<unsigned char> NachCP1252(char32_t zeichen) {
    // U+0080 to U+009F must go through the table: U+0081 is found there, but U+0080 is not and
    // gives nothing, since byte 0x80 means U+20AC.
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

std::optional<char32_t> Steuerbild(unsigned char b) {
    if (b <= kLeer) {
        return kSteuerBilder + b;
    }
    // DEL breaks the offset rule: its picture directly follows the one for space, 0x2420.
    if (b == kDel) {
        return kDelBild;
    }
    return std::nullopt;
}

}  // namespace linkwart
