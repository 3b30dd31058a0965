#pragma once

#include "Win32.h"

namespace linkwart {

// From now on ShowMessage shows a modal message box owned by `owner`
// (nullptr: none) and returns once the user has closed it.
void UseMessageBoxes(HWND owner);

}  // namespace linkwart
