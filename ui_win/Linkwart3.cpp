// Linkwart 3 on Windows: reads the command line, then shows the window of
// Windows' own controls over one station and runs the message loop until it
// closes.
#include "Win32.h"
// After Win32.h, which brings <windows.h>.
#include <shellapi.h>

#include "Befehlszeile.h"
#include "Dialogs.h"
#include "Dispatcher.h"
#include "Formular.h"
#include "WinDialogs.h"
#include "WinDispatcher.h"
#include "WinText.h"

namespace {

// The program's arguments as Windows splits a command line, without the
// program's own name.
std::vector<std::string> Argumente() {
    int anzahl = 0;
    LPWSTR* argumente = CommandLineToArgvW(GetCommandLineW(), &anzahl);
    std::vector<std::string> texte;
    for (int i = 1; argumente != nullptr && i < anzahl; ++i) {
        texte.push_back(linkwart::Utf8(argumente[i]));
    }
    LocalFree(argumente);
    return texte;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instanz, HINSTANCE, PWSTR, int anzeige) {
    using namespace linkwart;
    // A program with a window has no console: help, version and a mistyped
    // option are shown in a box of their own, before any window or port.
    UseMessageBoxes(nullptr);
    TPortQuellen quellen;
    if (const std::optional<int> ende =
            ErledigeBefehlszeile(Argumente(), quellen, [](const std::string& text, bool) { ShowMessage(text); })) {
        return *ende;
    }
    // The workers' notifications run in this thread's message loop; the
    // station needs it before it starts.
    WindowDispatcher dispatcher;
    SetMainThreadDispatcher(&dispatcher);
    int ergebnis = 0;
    {
        win::TForm1 Form1(instanz, quellen);
        UseMessageBoxes(Form1.Handle());
        ShowWindow(Form1.Handle(), anzeige);
        MSG nachricht;
        while (GetMessageW(&nachricht, nullptr, 0, 0) > 0) {
            if (!Form1.Taste(nachricht)) {
                TranslateMessage(&nachricht);
                DispatchMessageW(&nachricht);
            }
        }
        ergebnis = static_cast<int>(nachricht.wParam);
    }  // its station has ended every worker here
    UseMessageBoxes(nullptr);
    SetMainThreadDispatcher(nullptr);
    return ergebnis;
}
