#pragma once

#include <QString>
#include <string>

#include "uTextwandlung.h"

namespace linkwart {

// A text typed into the window as the line carries it (see the overload for
// UTF-32 text).
std::string TextFuerLeitung(const QString& text);

}  // namespace linkwart
