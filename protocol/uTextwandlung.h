#pragma once

#include <string>

#include "uCP1252.h"
#include "uRahmen.h"

namespace linkwart {

// The text of a window as the line carries it, and back; the same for every
// window, whatever its toolkit.

// A typed text as the line carries it: every line break (\n, \r\n, a lone
// \r, U+2028, U+2029) becomes the two bytes 13 10, and a character the code
// page cannot hold becomes '?', one per character.
std::string TextFuerLeitung(const std::u32string& text);

// `text` in UTF-8.
std::string AlsUtf8(const std::u32string& text);

// Turns received frames, one at a time, into text to append to a plain-text
// view: a frame adds nothing (intact, for another station), its character,
// or its character and "~" (damaged); U'\n' stands for a line break.
//
// 13 followed by 10 is one line break, also when the two bytes arrive in two
// frames; a lone 13 or 10 is one as well. Other control bytes show as their
// Unicode control pictures (U+2400 + byte, U+2421 for 127), so that no byte
// can cut the text or hide in it; a tab stays a tab. A damaged frame (its
// character followed by "~") never makes a line break: its control byte is
// shown as a picture.
class TEmpfangsZeichen {
public:
    std::u32string Anzeige(const TEmpfangenerRahmen& Rahmen);

private:
    std::u32string Zeichen(unsigned char b, bool beschaedigt);

    bool FNachCR = false;  // the last byte shown was an intact 13
};

}  // namespace linkwart
