/*
 * Lists the serial ports that Windows records in the registry, sorted by number, each with its
 * name, the path to open it and a description. If the key cannot be opened, the list is empty.
 */
#include "Portliste.h"

#include <algorithm>
#include <cstdlib>

#include "Win32.h"
#include "WinText.h"

namespace linkwart::win {
namespace {

// The longest value name and data the key's values have, in characters.
constexpr DWORD kLaengsterName = 256;
constexpr DWORD kLaengsteDaten = 256;

// COM2 before COM10.
long Nummer(const std::string& name) {
    // Skips the three letters of "COM": "COM10" gives 10. A shorter name, or one without digits
    // there, gives 0.
    return std::strtol(name.c_str() + std::min<std::size_t>(3, name.size()), nullptr, 10);
}

}  // namespace

std::vector<TPort> SeriellePorts() {
    std::vector<TPort> ports;
    HKEY schluessel = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &schluessel) !=
        ERROR_SUCCESS) {
        return ports;
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[kLaengsterName];
        wchar_t daten[kLaengsteDaten + 1] = {};
        // RegEnumValueW overwrites both lengths, so each round sets them anew; the name counts in
        // characters, the data in bytes.
        DWORD nameLaenge = kLaengsterName;
        DWORD datenBytes = kLaengsteDaten * sizeof(wchar_t);
        DWORD typ = 0;
        const LSTATUS status =
            RegEnumValueW(schluessel, i, name, &nameLaenge, nullptr, &typ, reinterpret_cast<BYTE*>(daten), &datenBytes);
        if (status == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (status != ERROR_SUCCESS || typ != REG_SZ) {
            continue;
        }
        const std::string port = Utf8(std::wstring(daten, wcsnlen(daten, datenBytes / sizeof(wchar_t))));
        // "COM10" is opened as "\\.\COM10", the form that ports above COM9 need.
        ports.push_back({port, "\\\\.\\" + port, Utf8(std::wstring(name, nameLaenge))});
    }
    RegCloseKey(schluessel);
    std::sort(ports.begin(), ports.end(),
              [](const TPort& a, const TPort& b) { return Nummer(a.Name) < Nummer(b.Name); });
    return ports;
}

}  // namespace linkwart::win
