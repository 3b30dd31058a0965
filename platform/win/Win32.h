#pragma once

// <windows.h> for the program's Win32 files. It defines the modem calls'
// constants as macros, which would replace the program's own names of the
// same spelling (Comm.h): their values are kept under other names here and
// the macros removed. Every Win32 file includes this instead of <windows.h>.
#include <windows.h>

namespace linkwart::win32 {
constexpr DWORD kSetRts = SETRTS;
constexpr DWORD kClrRts = CLRRTS;
constexpr DWORD kClrDtr = CLRDTR;
constexpr DWORD kCtsOn = MS_CTS_ON;
}  // namespace linkwart::win32

#undef SETRTS
#undef CLRRTS
#undef CLRDTR
#undef MS_CTS_ON
