// Looks at the Linkwart window of another process, for the window's test
// under Xvfb: where a control is on the screen, and what text it holds.
// Usage: window_probe where|text NAME   (NAME: mSend, bSende, mEmpf, lAktiv)
//        window_probe await NAME TEXT   (until the control shows TEXT, 60 s at most)
//        window_probe set NAME TEXT
//        window_probe close
// A frame the machine spoilt shows as its byte and "~" and goes again: a
// text is shown when its characters stand in order with at most two such
// frames among them. Waits up to 30 s for the window. Text comes out as UTF-8, lines ended by
// "\r\n" as the control holds them.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Steuerelemente.h"
#include "Win32.h"
#include "WinText.h"

namespace {

using namespace linkwart;

struct Named {
    const char* name;
    win::TId id;
};
constexpr Named kControls[] = {
    {"mSend", win::mSend},   {"bSende", win::bSende}, {"mEmpf", win::mEmpf},
    {"lAktiv", win::lAktiv}, {"eEAdr", win::eEAdr},   {"eZAdr", win::eZAdr},
    {"cbBaud", win::cbBaud}, {"cbGeraet", win::cbGeraet}, {"cbVermeiden", win::cbVermeiden}};

HWND FindForm() {
    for (int tries = 0; tries < 300; ++tries) {
        if (HWND form = FindWindowW(nullptr, win::kTitel); form != nullptr && IsWindowVisible(form)) {
            return form;
        }
        Sleep(100);
    }
    return nullptr;
}

// When the window does not come: what the session shows instead (a message
// box, a window under another title, or nothing at all).
void ListWindows() {
    EnumWindows(
        [](HWND window, LPARAM) -> BOOL {
            wchar_t title[256] = {};
            GetWindowTextW(window, title, 256);
            std::fprintf(stderr, "window_probe: Fenster \"%s\"%s\n", Utf8(title).c_str(),
                         IsWindowVisible(window) ? "" : " (unsichtbar)");
            return TRUE;
        },
        0);
}

// Another process's control answers WM_GETTEXT; GetWindowText would only
// give its caption.
std::wstring TextOf(HWND control) {
    DWORD_PTR length = 0;
    SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length);
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 5000,
                        &copied);
    text.resize(copied);
    return text;
}

// The text without its damaged frames, and how many there were.
std::string Intact(const std::string& shown, int& damaged) {
    std::string intact;
    damaged = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (i + 1 < shown.size() && shown[i + 1] == '~') {
            ++damaged;
            ++i;
            // A damaged byte of Windows-1252 may be two bytes of UTF-8 here.
        } else if ((static_cast<unsigned char>(shown[i]) & 0xC0) == 0xC0 && i + 2 < shown.size() &&
                   shown[i + 2] == '~') {
            ++damaged;
            i += 2;
        } else {
            intact += shown[i];
        }
    }
    return intact;
}

constexpr int kMostDamaged = 2;

}  // namespace

// The arguments as wide text: Wine hands a narrow argv over in the ANSI
// code page, in which an expected text with umlauts would not compare.
int wmain(int argc, wchar_t** wide) {
    std::vector<std::string> argv;
    for (int i = 0; i < argc; ++i) {
        argv.push_back(Utf8(wide[i]));
    }
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc < 2) {
        return 2;
    }
    const HWND form = FindForm();
    if (form == nullptr) {
        std::fprintf(stderr, "window_probe: kein Fenster\n");
        ListWindows();
        return 1;
    }
    const std::string command = argv[1];
    if (command == "close") {
        PostMessageW(form, WM_CLOSE, 0, 0);
        return 0;
    }
    for (const Named& named : kControls) {
        if (argc < 3 || argv[2] != named.name) {
            continue;
        }
        const HWND control = GetDlgItem(form, named.id);
        if (command == "where") {
            RECT r{};
            GetWindowRect(control, &r);
            std::printf("%ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
            return 0;
        }
        // Text a keyboard under Xvfb cannot be relied on to type: xdotool maps
        // characters missing from the keyboard to spare keys on the fly,
        // which Wine, having read the keyboard once as it started, drops.
        if (command == "set" && argc == 4) {
            const std::wstring text = Wide(argv[3]);
            DWORD_PTR done = 0;
            SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                                5000, &done);
            return done == TRUE ? 0 : 1;
        }
        if (command == "checked") {
            std::fputs(SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? "ja" : "nein", stdout);
            return 0;
        }
        if (command == "text") {
            std::fputs(Utf8(TextOf(control)).c_str(), stdout);
            return 0;
        }
        if (command == "await" && argc == 4) {
            std::string text;
            int damaged = 0;
            for (int tries = 0; tries < 600 && Intact(text, damaged) != argv[3]; ++tries) {
                Sleep(tries == 0 ? 0 : 100);
                text = Utf8(TextOf(control));
            }
            std::fputs(text.c_str(), stdout);
            return Intact(text, damaged) == argv[3] && damaged <= kMostDamaged ? 0 : 1;
        }
    }
    return 2;
}
