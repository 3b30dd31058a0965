#pragma once

#include "Portquellen.h"

namespace linkwart {

// The program once its application object exists: shows the one window on
// the ports `Quellen` name, runs the message loop until the window closes,
// and closes the window before the application goes. Returns the message
// loop's result.
int LaufeProgramm(const TPortQuellen& Quellen);

}  // namespace linkwart
