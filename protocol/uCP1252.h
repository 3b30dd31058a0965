#pragma once

#include <optional>

namespace linkwart {

// One character on the line is one byte in Windows-1252, the single-byte
// code page of Western European Windows systems, so that stations on either
// system understand each other.

// The character byte `b` stands for (0x81, 0x8D, 0x8F, 0x90 and 0x9D stand for
// the C1 control characters of the same number, as on Windows).
char32_t AusCP1252(unsigned char b);

// The byte of `zeichen`, or nothing when the code page cannot hold it.
std::optional<unsigned char> NachCP1252(char32_t zeichen);

// The Unicode control picture that shows byte `b` where the byte itself
// would act or not be seen: U+2400 + b for 0 to 32 (␀ … ␠), U+2421 (␡) for 127.
// Empty for every other byte.
std::optional<char32_t> Steuerbild(unsigned char b);

}  // namespace linkwart
