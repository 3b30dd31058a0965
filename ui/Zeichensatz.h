#pragma once

#include <QString>
#include <string>

#include "uTextwandlung.h"

namespace linkwart {

// A text typed into the window as the line carries it (see the overload for
// UTF-32 text).
std::string TextFuerLeitung(const QString& text);

// Turns the texts of received frames, one frame at a time, into text to
// append to a plain-text view, as TEmpfangsZeichen does.
class TEmpfangsText {
public:
    QString Anzeige(const std::string& frameText);

private:
    TEmpfangsZeichen FZeichen;
};

}  // namespace linkwart
