#pragma once

namespace linkwart {

// The program once its application object exists: shows the one window,
// runs the message loop until the window closes, and ends so that no
// worker loses its line driver. Returns the message loop's result.
int LaufeProgramm();

}  // namespace linkwart
