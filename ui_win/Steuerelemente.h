#pragma once

#include <cstddef>

#include "Regeln.h"

namespace linkwart::win {

// The window's controls by their command identifiers, which tests use to
// find them as well.
enum TId : int {
    gbSettings = 101,
    lBaud,
    cbBaud,
    rbCom1,
    rbCom2,
    cbVermeiden,
    cbGeraet,
    lEAdr,
    eEAdr,
    lZAdr,
    eZAdr,
    gbSend,
    bSende,
    lAktiv,
    bStop,
    mSend,
    gbEmpf,
    bLoesche,
    mEmpf,
    lStatus,
    lBitzeit,
    bSpeichern,
};

// The window's title, by which tests find it as well.
inline constexpr wchar_t kTitel[] = L"Linkwart 3 mit 20-Bit-Rahmen";

// What kind of control, which decides its window class and style.
enum class TArt { Gruppe, Beschriftung, Knopf, Auswahl, Kontrollkaestchen, Zeile, Memo, Lesememo, Eingabeliste };

// One control: its place in the client area at 96 dpi, its caption (UTF-8)
// and how it follows the window's size.
struct TSteuerelement {
    TId Id;
    TArt Art;
    const char* Text;
    TRechteck Lage;
    TRegel Regel;
};

// Every control in the order it is made: group boxes and labels first, then
// the others in the order Tab goes through them.
extern const TSteuerelement kSteuerelemente[];
extern const std::size_t kAnzahlSteuerelemente;

// The client area at 96 dpi, and where the window's outer corner goes.
inline constexpr int kBreite = 683;
inline constexpr int kHoehe = 390;
inline constexpr int kLinks = 297;
inline constexpr int kOben = 134;

}  // namespace linkwart::win
