// Linkwart 3 on Windows: the window of Windows' own controls over one
// station, and the message loop until it closes.
#include "Dispatcher.h"
#include "Formular.h"
#include "WinDialogs.h"
#include "WinDispatcher.h"

int WINAPI wWinMain(HINSTANCE instanz, HINSTANCE, PWSTR, int anzeige) {
    using namespace linkwart;
    // The workers' notifications run in this thread's message loop; the
    // station needs it before it starts.
    WindowDispatcher dispatcher;
    SetMainThreadDispatcher(&dispatcher);
    int ergebnis = 0;
    {
        win::TForm1 Form1(instanz);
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
