/*
 * Builds the main window from a table of Windows controls and connects it in both directions to
 * the controller in FSteuerung. Erzeuge makes window and controls first; FormCreate runs only
 * then, as the controller works on the fields. Messages go from Fensterfunktion to Nachricht, and
 * WM_COMMAND on to Befehl, which calls the controller's handlers inside Fuehre. The controller
 * answers through the TAnsicht methods, which find their control in FSteuerelemente. Key messages
 * pass through Taste before they are dispatched. FBereit keeps notifications from the handlers
 * while the controls are being made or destroyed.
 */
#include "Formular.h"

#include <algorithm>
#include <exception>

#include <commdlg.h>

#include "WinText.h"
#include "uBaudraten.h"

namespace linkwart::win {
namespace {

constexpr wchar_t kKlasse[] = L"Linkwart3";
constexpr int kSchrift = 11;       // pixels, window and labels
constexpr int kSchriftAktiv = 16;  // pixels, the "aktiv" label
constexpr int kListenhoehe = 200;  // pixels a combo box's open list takes below it
// Not WS_CLIPCHILDREN: the group boxes leave their inside to the window.
constexpr DWORD kFensterstil = WS_OVERLAPPEDWINDOW;
constexpr DWORD kFensterstilEx = WS_EX_CONTROLPARENT;

// What CreateWindowExW needs for one kind of control; the styles common to all controls are added
// in Erzeuge.
struct TKlasse {
    const wchar_t* Name;
    DWORD Stil;
    DWORD StilEx;
};

// Static texts never take '&' as a mnemonic: a device path may hold one.
TKlasse KlasseVon(TArt art) {
    // WS_GROUP on each input control ends the group before it, so arrow keys and automatic
    // unchecking stay within the radio buttons.
    constexpr DWORD kEingabe = WS_TABSTOP | WS_GROUP;
    constexpr DWORD kMemo = ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | kEingabe;
    switch (art) {
        case TArt::Gruppe:
            return {L"BUTTON", BS_GROUPBOX, 0};
        case TArt::Beschriftung:
            return {L"STATIC", SS_LEFT | SS_NOPREFIX, 0};
        case TArt::Knopf:
            return {L"BUTTON", BS_PUSHBUTTON | kEingabe, 0};
        case TArt::Auswahl:
            return {L"BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP, 0};
        case TArt::Kontrollkaestchen:
            return {L"BUTTON", BS_AUTOCHECKBOX | kEingabe, 0};
        case TArt::Zeile:
            return {L"EDIT", ES_AUTOHSCROLL | kEingabe, WS_EX_CLIENTEDGE};
        case TArt::Memo:
            // Without ES_WANTRETURN, Enter in the memo would go to the dialog handling as IDOK
            // instead of starting a new line.
            return {L"EDIT", kMemo | ES_WANTRETURN, WS_EX_CLIENTEDGE};
        case TArt::Lesememo:
            return {L"EDIT", kMemo | ES_READONLY, WS_EX_CLIENTEDGE};
        case TArt::Eingabeliste:
            break;
    }
    // CBS_DROPDOWN keeps the field editable, so a value that is not in the list can be typed.
    return {L"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | kEingabe, 0};
}

// UTF-16 of a Win32 control as the characters it stands for.
std::u32string Zeichen(const std::wstring& text) {
    std::u32string zeichen;
    zeichen.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        // Only a high half followed by a low half counts as a pair; a lone half is passed on
        // unchanged.
        const bool paar =
            c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The ++i skips the low half,
        // which must not be read again as a character.
        zeichen += paar ? 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00) : c;
    }
    return zeichen;
}

// Characters as an edit control shows them: a line break is "\r\n" there.
std::wstring FuerEdit(const std::u32string& zeichen) {
    std::wstring text;
    for (const char32_t c : zeichen) {
        if (c == U'\n') {
            text += L"\r\n";
        } else if (c >= 0x10000) {
            // The reverse of Zeichen: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give
            // D83D and whose lower ten bits 0x200 give DE00.
            text += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            text += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            text += static_cast<wchar_t>(c);
        }
    }
    return text;
}

// The negative height asks for the height of the characters, not of the whole line cell. The
// caller owns the font and must delete it.
HFONT Schrift(int pixel, int gewicht) {
    return CreateFontW(-pixel, 0, 0, 0, gewicht, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial");
}

void RegistriereKlasse(HINSTANCE instanz, WNDPROC funktion) {
    WNDCLASSEXW klasse{};
    klasse.cbSize = sizeof(klasse);
    klasse.lpfnWndProc = funktion;
    klasse.hInstance = instanz;
    klasse.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    // A system brush belongs to Windows and is not deleted here.
    klasse.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    klasse.lpszClassName = kKlasse;
    RegisterClassExW(&klasse);
}

// A combo box takes its closed height from its font, not from the height it
// is made with (that one is its open list's): its selection field is made
// as high as its place in the layout. Wine adds more frame around a field
// whose height was set than around one that follows the font, and answers
// a height it was given with another, so the field's height is counted
// here and the box measured again after each step.
void SetzeGeschlosseneHoehe(HWND liste, int hoehe) {
    // Index -1 means the selection field rather than an entry of the list.
    const auto feld = static_cast<WPARAM>(-1);
    LRESULT feldhoehe = SendMessageW(liste, CB_GETITEMHEIGHT, feld, 0);
    for (int schritt = 0; schritt < 3; ++schritt) {
        RECT r{};
        GetWindowRect(liste, &r);
        const LRESULT fehlt = hoehe - (r.bottom - r.top);
        if (fehlt == 0) {
            return;
        }
        // Corrects by what the whole box is off: a field of 15 in a box of 21 that should be 24
        // becomes 18. The next step measures whether the box followed.
        feldhoehe += fehlt;
        SendMessageW(liste, CB_SETITEMHEIGHT, feld, feldhoehe);
    }
}

// The window's outer size for a client area of `breite` x `hoehe`.
SIZE Aussen(int breite, int hoehe) {
    // The frame pushes left and top below 0, so the size is the difference: a frame of 8 on each
    // side makes the width `breite` + 16.
    RECT r{0, 0, breite, hoehe};
    AdjustWindowRectEx(&r, kFensterstil, FALSE, kFensterstilEx);
    return {r.right - r.left, r.bottom - r.top};
}

// As the message loop of a form runs its handlers: an error ends the
// handler and is shown; the program goes on.
template <class Handler>
void Fuehre(HWND fenster, Handler&& handler) {
    // Stops the exception here so that it does not run through the window procedure into Windows.
    // What the handler did before the error stays done.
    try {
        handler();
    } catch (const std::exception& fehler) {
        MessageBoxW(fenster, Wide(fehler.what()).c_str(), L"Linkwart 3", MB_OK | MB_ICONERROR | MB_TASKMODAL);
    }
}

}  // namespace

// While Erzeuge runs, FBereit is still false, so setting up the controls triggers no handler. An
// exception from FormCreate is shown and the window stays.
TForm1::TForm1(HINSTANCE instanz, const TPortQuellen& Quellen)
    : FSteuerung(std::make_unique<TSteuerung>(static_cast<TAnsicht&>(*this), FEinstellungen, Quellen)) {
    Erzeuge(instanz);
    FBereit = true;
    Fuehre(FFenster, [this] { FSteuerung->FormCreate(); });
}

// If the user closed the window, WM_DESTROY has already called FormDestroy, so that must bear a
// second call. The fonts go last because the controls use them.
TForm1::~TForm1() {
    FBereit = false;
    FSteuerung->FormDestroy();
    if (FFenster != nullptr) {
        // Without the pointer, Fensterfunktion leaves the messages of DestroyWindow to Windows, so
        // WM_DESTROY neither calls FormDestroy again nor posts another quit message.
        SetWindowLongPtrW(FFenster, GWLP_USERDATA, 0);
        DestroyWindow(FFenster);
    }
    DeleteObject(FSchrift);
    DeleteObject(FSchriftAktiv);
}

void TForm1::Erzeuge(HINSTANCE instanz) {
    RegistriereKlasse(instanz, &TForm1::Fensterfunktion);
    const SIZE aussen = Aussen(kBreite, kHoehe);
    // `this` reaches Fensterfunktion with WM_NCCREATE. FFenster is set only when the call returns;
    // until then messages get the default handling, since Ordne would throw on the still empty map
    // of controls.
    FFenster = CreateWindowExW(kFensterstilEx, kKlasse, kTitel, kFensterstil, kLinks, kOben, aussen.cx, aussen.cy,
                               nullptr, nullptr, instanz, this);
    FSchrift = Schrift(kSchrift, FW_NORMAL);
    FSchriftAktiv = Schrift(kSchriftAktiv, FW_BOLD);
    for (std::size_t i = 0; i < kAnzahlSteuerelemente; ++i) {
        const TSteuerelement& e = kSteuerelemente[i];
        const TKlasse klasse = KlasseVon(e.Art);
        // Opens the group of radio buttons; rbCom2 belongs to it only if it follows in the table
        // before another control with WS_GROUP.
        const DWORD gruppe = e.Id == rbCom1 ? WS_GROUP : 0;
        // The height given to a combo box includes its open list: a place 24 high is made as 224.
        const int hoehe = e.Art == TArt::Eingabeliste ? e.Lage.Hoehe + kListenhoehe : e.Lage.Hoehe;
        const std::wstring text = e.Art == TArt::Memo ? FuerEdit(Zeichen(Wide(e.Text))) : Wide(e.Text);
        // The Id given in the menu argument comes back as the low word of WM_COMMAND, where Befehl
        // switches on it.
        HWND steuerelement = CreateWindowExW(
            klasse.StilEx, klasse.Name, text.c_str(), WS_CHILD | WS_VISIBLE | klasse.Stil | gruppe, e.Lage.X, e.Lage.Y,
            e.Lage.Breite, hoehe, FFenster, reinterpret_cast<HMENU>(INT_PTR{e.Id}), instanz, nullptr);
        SendMessageW(steuerelement, WM_SETFONT, reinterpret_cast<WPARAM>(e.Id == lAktiv ? FSchriftAktiv : FSchrift),
                     FALSE);
        // Must follow WM_SETFONT, because a new font changes the closed height again.
        if (e.Art == TArt::Eingabeliste) {
            SetzeGeschlosseneHoehe(steuerelement, e.Lage.Hoehe);
        }
        FSteuerelemente[e.Id] = steuerelement;
    }
    // The entries are added in the order of kBaudraten and the list does not sort, so Befehl can
    // use the selected index for the array.
    for (const std::int32_t baud : kBaudraten) {
        SendMessageW(Steuerelement(cbBaud), CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(Wide(std::to_string(baud)).c_str()));
        if (baud == kStandardBaud) {
            SendMessageW(Steuerelement(cbBaud), CB_SETCURSEL,
                         SendMessageW(Steuerelement(cbBaud), CB_GETCOUNT, 0, 0) - 1, 0);
        }
    }
    // Read once, when the window is made. The chooser's entries keep the order of FPorts, and
    // Befehl relies on that to find the device.
    FPorts = SeriellePorts();
    for (const TPort& port : FPorts) {
        SendMessageW(Steuerelement(cbGeraet), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(port.Name).c_str()));
    }
    // A limit of 0 lifts the standard limit on the length of an edit control's text.
    SendMessageW(Steuerelement(mEmpf), EM_SETLIMITTEXT, 0, 0);
    SendMessageW(Steuerelement(mSend), EM_SETLIMITTEXT, 0, 0);
    SendMessageW(Steuerelement(rbCom1), BM_SETCHECK, BST_CHECKED, 0);
}

// Leads from the window to its object. Messages before WM_NCCREATE find no pointer, and those
// before FFenster is set do not match it; both go to DefWindowProcW.
LRESULT CALLBACK TForm1::Fensterfunktion(HWND fenster, UINT nachricht, WPARAM w, LPARAM l) {
    if (nachricht == WM_NCCREATE) {
        const auto* erzeugung = reinterpret_cast<const CREATESTRUCTW*>(l);
        SetWindowLongPtrW(fenster, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(erzeugung->lpCreateParams));
    }
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(fenster, GWLP_USERDATA));
    if (form == nullptr || form->FFenster != fenster) {
        return DefWindowProcW(fenster, nachricht, w, l);
    }
    return form->Nachricht(nachricht, w, l);
}

LRESULT TForm1::Nachricht(UINT nachricht, WPARAM w, LPARAM l) {
    switch (nachricht) {
        case WM_COMMAND:
            Befehl(LOWORD(w), HIWORD(w));
            return 0;
        case WM_SIZE:
            Ordne(LOWORD(l), HIWORD(l));
            return 0;
        case WM_GETMINMAXINFO: {
            int dx = 0;
            int dy = 0;
            // dx and dy start at 0 and keep the smallest value a control gives: from -40 and -120
            // the least client width is kBreite - 120. It is never above the width of the layout.
            for (std::size_t i = 0; i < kAnzahlSteuerelemente; ++i) {
                const TSpielraum spielraum = Spielraum(kSteuerelemente[i].Lage, kSteuerelemente[i].Regel, 1.0);
                dx = std::min(dx, spielraum.dx);
                dy = std::min(dy, spielraum.dy);
            }
            const SIZE kleinste = Aussen(kBreite + dx, kHoehe + dy);
            reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = {kleinste.cx, kleinste.cy};
            return 0;
        }
        // Read-only edit controls send this message too, so it is compared with lAktiv. The brush
        // returned paints the area behind the text and stays with Windows.
        case WM_CTLCOLORSTATIC:
            if (reinterpret_cast<HWND>(l) == Steuerelement(lAktiv)) {
                const auto dc = reinterpret_cast<HDC>(w);
                SetTextColor(dc, RGB(255, 0, 0));
                SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
                return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
            }
            break;
        // The window gets this before its controls are destroyed, so FormDestroy can still reach
        // them. The quit message then ends the message loop.
        case WM_DESTROY:
            FBereit = false;
            FSteuerung->FormDestroy();
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(FFenster, nachricht, w, l);
}

// Width the window gains goes to the areas and memos, height to the memos.
void TForm1::Ordne(int breite, int hoehe) {
    for (std::size_t i = 0; i < kAnzahlSteuerelemente; ++i) {
        const TSteuerelement& e = kSteuerelemente[i];
        // Counts from the size of the layout, not from the last size, so rounding does not add up
        // over many changes of size.
        const TRechteck r = Lage(e.Lage, e.Regel, breite - kBreite, hoehe - kHoehe);
        // MoveWindow, like the creation, takes a combo box's height with its open list; without
        // this the list would have no room.
        const int liste = e.Art == TArt::Eingabeliste ? kListenhoehe : 0;
        MoveWindow(Steuerelement(e.Id), r.X, r.Y, r.Breite, r.Hoehe + liste, TRUE);
    }
}

void TForm1::Befehl(int id, int code) {
    if (!FBereit) {
        return;  // the controls' own notifications while they are made or go
    }
    TSteuerung& steuerung = *FSteuerung;
    const bool klick = code == BN_CLICKED;
    // True only for the radio button that is now checked. Together with the comparison of
    // Portwahl().Nr() below, a click on the port already chosen does nothing.
    const auto gewaehlt = [&] {
        return klick && SendMessageW(Steuerelement(static_cast<TId>(id)), BM_GETCHECK, 0, 0) == BST_CHECKED;
    };
    Fuehre(FFenster, [&] {
        switch (id) {
            case bSende:
                return klick ? steuerung.bSendeClick() : void();
            case bStop:
                return klick ? steuerung.bStopClick() : void();
            case bLoesche:
                return klick ? steuerung.bLoescheClick() : void();
            case bSpeichern:
                return klick ? steuerung.bSpeichernClick() : void();
            case cbVermeiden:
                return klick ? steuerung.cbVermeidenClick() : void();
            case rbCom1:
                return gewaehlt() && steuerung.Portwahl().Nr() != 1 ? steuerung.rbCom1Click() : void();
            case rbCom2:
                return gewaehlt() && steuerung.Portwahl().Nr() != 2 ? steuerung.rbCom2Click() : void();
            case eEAdr:
            case eZAdr: {
                const TPortFeld feld = id == eEAdr ? TPortFeld::EigeneAdresse : TPortFeld::ZielAdresse;
                // A one-line edit also sends EN_CHANGE when SetWindowTextW changes it, so text set
                // by SetzeFeldtext passes here too.
                if (code == EN_CHANGE) {
                    id == eEAdr ? steuerung.eEAdrChange() : steuerung.eZAdrChange();
                } else if (code == EN_KILLFOCUS) {
                    steuerung.FeldVerlassen(feld);
                }
                return;
            }
            case cbBaud:
                if (code == CBN_SELCHANGE) {
                    // At CBN_SELCHANGE the field still shows the old text. The new rate is written
                    // first so that cbBaudSelect reads it through Feldtext.
                    const LRESULT nr = SendMessageW(Steuerelement(cbBaud), CB_GETCURSEL, 0, 0);
                    if (nr != CB_ERR && static_cast<std::size_t>(nr) < kBaudraten.size()) {
                        SetzeText(cbBaud, std::to_string(kBaudraten[static_cast<std::size_t>(nr)]));
                    }
                }
                return code == CBN_SELCHANGE ? steuerung.cbBaudSelect()
                       : code == CBN_KILLFOCUS ? steuerung.FeldVerlassen(TPortFeld::Baud)
                                               : void();
            case cbGeraet:
                if (code == CBN_SELCHANGE) {
                    const LRESULT nr = SendMessageW(Steuerelement(cbGeraet), CB_GETCURSEL, 0, 0);
                    if (nr != CB_ERR && static_cast<std::size_t>(nr) < FPorts.size()) {
                        // Passes the device of the entry, not the name shown: for "COM12" that is
                        // "\\.\COM12".
                        steuerung.cbGeraetSelect(FPorts[static_cast<std::size_t>(nr)].Geraet);
                    }
                }
                return;
            // IsDialogMessageW turns Enter into IDOK while the focus stays, so no field reports
            // being left; it is treated here as if it were. A device typed into cbGeraet is taken
            // only this way, as typed.
            case IDOK: {  // Enter in a field of one line
                const HWND fokus = GetFocus();
                if (Gehoert(fokus, cbBaud)) {
                    steuerung.FeldVerlassen(TPortFeld::Baud);
                } else if (Gehoert(fokus, eEAdr) || Gehoert(fokus, eZAdr)) {
                    steuerung.FeldVerlassen(Gehoert(fokus, eEAdr) ? TPortFeld::EigeneAdresse
                                                                  : TPortFeld::ZielAdresse);
                } else if (Gehoert(fokus, cbGeraet)) {
                    steuerung.cbGeraetSelect(Text(cbGeraet));
                }
                return;
            }
            default:
                return;
        }
    });
}

bool TForm1::Taste(MSG& nachricht) {
    const bool taste = nachricht.message == WM_KEYDOWN;
    const bool memo = Gehoert(nachricht.hwnd, mSend) || Gehoert(nachricht.hwnd, mEmpf);
    // Must come before IsDialogMessageW and the memo, which would otherwise take the Enter. A
    // negative GetKeyState means the key is down.
    if (taste && nachricht.wParam == VK_RETURN && GetKeyState(VK_CONTROL) < 0 && Gehoert(nachricht.hwnd, mSend)) {
        Fuehre(FFenster, [this] { FSteuerung->bSendeClick(); });
        return true;
    }
    // Tab leaves a memo, as it leaves every other control.
    if (taste && nachricht.wParam == VK_TAB && memo) {
        // A multi-line edit claims Tab for itself under IsDialogMessageW, so the focus is moved by
        // hand; Shift goes backwards.
        SetFocus(GetNextDlgTabItem(FFenster, nachricht.hwnd, GetKeyState(VK_SHIFT) < 0));
        return true;
    }
    // When this returns true the message has already been dispatched, and the loop must not
    // dispatch it again.
    return IsDialogMessageW(FFenster, &nachricht) != 0;
}

std::string TForm1::Text(TId id) const {
    const HWND steuerelement = Steuerelement(id);
    // One place more for the closing 0, then cut to the number really copied: "COM3" reserves 5
    // and keeps 4.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(steuerelement)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(steuerelement, text.data(), static_cast<int>(text.size()))));
    return Utf8(text);
}

void TForm1::SetzeText(TId id, const std::string& text) { SetWindowTextW(Steuerelement(id), Wide(text).c_str()); }

bool TForm1::Gehoert(HWND fenster, TId id) const {
    const HWND steuerelement = Steuerelement(id);
    // In a combo box the focus lies in its inner edit field, a child window, so comparing handles
    // alone would miss it.
    return fenster != nullptr && (fenster == steuerelement || IsChild(steuerelement, fenster));
}

bool TForm1::Angekreuzt(TId id) const { return SendMessageW(Steuerelement(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

namespace {

TId Feld(TPortFeld Feld) {
    switch (Feld) {
        case TPortFeld::Baud:
            return cbBaud;
        case TPortFeld::EigeneAdresse:
            return eEAdr;
        case TPortFeld::ZielAdresse:
            break;
    }
    return eZAdr;
}

}  // namespace

// The parameter hides the function of the same name, hence win::Feld.
std::string TForm1::Feldtext(TPortFeld Feld) const { return Text(win::Feld(Feld)); }

void TForm1::SetzeFeldtext(TPortFeld Feld, const std::string& Text) { SetzeText(win::Feld(Feld), Text); }

std::u32string TForm1::Sendetext() const {
    const HWND memo = Steuerelement(mSend);
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(memo)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(memo, text.data(), static_cast<int>(text.size()))));
    // Line breaks stay "\r\n", as the edit control holds them; Zeichen joins surrogate pairs only.
    return Zeichen(text);
}

bool TForm1::Vermeiden() const { return Angekreuzt(cbVermeiden); }

void TForm1::SetzeVermeiden(bool An) {
    // BM_SETCHECK sends no BN_CLICKED, so this does not call cbVermeidenClick.
    SendMessageW(Steuerelement(cbVermeiden), BM_SETCHECK, An ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TForm1::ZeigeAktiv(const std::string& Text) { SetzeText(lAktiv, Text); }

void TForm1::ZeigeStatus(const std::string& Text) { SetzeText(lStatus, Text); }

void TForm1::ZeigeBitzeit(const std::string& Text) { SetzeText(lBitzeit, Text); }

// Appended at the end without reading the text back.
void TForm1::HaengeEmpfangAn(const std::u32string& Text) {
    const HWND memo = Steuerelement(mEmpf);
    const int ende = GetWindowTextLengthW(memo);
    // An empty selection at the end makes EM_REPLACESEL insert instead of replace. A selection the
    // user had made is lost.
    SendMessageW(memo, EM_SETSEL, ende, ende);
    SendMessageW(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(FuerEdit(Text).c_str()));
}

void TForm1::LeereEmpfang() { SetWindowTextW(Steuerelement(mEmpf), L""); }

std::optional<TSpeicherziel> TForm1::Speicherziel() {
    // Two filters, each ended by a 0, the list by another.
    static const wchar_t kFilter[] = L"Text, UTF-8 (*.txt)\0*.txt\0CSV wie linkwart-monitor --decode (*.csv)\0*.csv\0";
    // Filled with zeros, so the dialog starts without a suggested name.
    std::wstring pfad(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = FFenster;
    dialog.lpstrFilter = kFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = pfad.data();
    dialog.nMaxFile = static_cast<DWORD>(pfad.size());
    dialog.lpstrTitle = L"Empfangenes speichern";
    dialog.lpstrDefExt = L"txt";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    // Cancelling and a failure of the dialog both give no target.
    if (!GetSaveFileNameW(&dialog)) {
        return std::nullopt;
    }
    pfad.resize(pfad.find(L'\0'));
    const std::string utf8 = Utf8(pfad);
    // Either the second filter or the ending makes it CSV: "werte.csv" is CSV under the text
    // filter as well. The size check keeps short names from underflowing the position.
    const bool csv = dialog.nFilterIndex == 2 ||
                     (utf8.size() >= 4 && (utf8.compare(utf8.size() - 4, 4, ".csv") == 0 ||
                                           utf8.compare(utf8.size() - 4, 4, ".CSV") == 0));
    return TSpeicherziel{utf8, csv};
}

// The last port of that device in the list, as Windows lists it.
std::string TForm1::Beschreibe(const std::string& Geraet) const {
    std::string beschreibung;
    for (const TPort& port : FPorts) {
        // A miss keeps what was found before; a device that is not in the list gives an empty
        // text.
        beschreibung = port.Geraet == Geraet ? port.Beschreibung : beschreibung;
    }
    return beschreibung;
}

// The chooser shows the selected port's device; a device named on the
// command line or in the environment holds for this run, so the chooser
// then only shows it.
void TForm1::ZeigePortwahl(int, const PortDevice& Geraet, bool Waehlbar) {
    // Setting the text sends no CBN_SELCHANGE, so the display does not choose the port again.
    SetzeText(cbGeraet, Geraet.device);
    EnableWindow(Steuerelement(cbGeraet), Waehlbar);
}

}  // namespace linkwart::win
