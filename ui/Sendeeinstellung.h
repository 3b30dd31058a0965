#pragma once

namespace linkwart {

// Whether the window's sender shares the line with other stations
// ("Kollisionen vermeiden"), kept per user from one start to the next; on
// until the user turns it off.
bool LadeKollisionenVermeiden();
void SpeichereKollisionenVermeiden(bool An);

}  // namespace linkwart
