#include "Dialogs.h"
#include "WinDialogs.h"
#include "WinText.h"

namespace linkwart {

// The text is the program's own, shown as plain text: a message box
// interprets nothing in it.
void UseMessageBoxes(HWND owner) {
    SetMessageSink([owner](const std::string& text) {
        MessageBoxW(owner, Wide(text).c_str(), L"Linkwart 3", MB_OK | MB_ICONWARNING | MB_TASKMODAL);
    });
}

}  // namespace linkwart
