#include "WinEinstellungen.h"

#include <utility>

#include "WinText.h"

namespace linkwart {
namespace {

// The subkey and the value's name of `schluessel` ("Gruppe/Name").
std::pair<std::wstring, std::wstring> Ort(const std::wstring& pfad, const std::string& schluessel) {
    std::wstring unterschluessel = pfad;
    std::wstring name = Wide(schluessel);
    const std::size_t trenner = name.rfind(L'/');
    if (trenner != std::wstring::npos) {
        std::wstring gruppe = name.substr(0, trenner);
        for (wchar_t& c : gruppe) {
            c = c == L'/' ? L'\\' : c;
        }
        unterschluessel += L'\\' + gruppe;
        name.erase(0, trenner + 1);
    }
    return {unterschluessel, name};
}

}  // namespace

TRegistrySpeicher::TRegistrySpeicher(std::wstring Pfad) : FPfad(std::move(Pfad)) {}

// Asked for its size first: a value longer than any setting is left where
// it is, unread. RegGetValueW ends the text even where the value does not.
std::optional<std::string> TRegistrySpeicher::Lies(const std::string& Schluessel) const {
    const auto [unterschluessel, name] = Ort(FPfad, Schluessel);
    // An expandable text would be expanded: not the text that was saved.
    constexpr DWORD kNurText = RRF_RT_REG_SZ | RRF_NOEXPAND;
    DWORD bytes = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, unterschluessel.c_str(), name.c_str(), kNurText, nullptr, nullptr, &bytes) !=
            ERROR_SUCCESS ||
        bytes > (kLaengsterWert + 1) * sizeof(wchar_t)) {
        return std::nullopt;
    }
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, unterschluessel.c_str(), name.c_str(), kNurText, nullptr, text.data(),
                     &bytes) != ERROR_SUCCESS) {
        return std::nullopt;  // changed in between: read at the next start
    }
    text.resize(text.find(L'\0'));
    std::string wert = Utf8(text);
    if (wert.size() > kLaengsterWert) {
        return std::nullopt;
    }
    return wert;
}

void TRegistrySpeicher::Schreibe(const std::string& Schluessel, const std::string& Wert) {
    const auto [unterschluessel, name] = Ort(FPfad, Schluessel);
    HKEY schluessel = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, unterschluessel.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                        nullptr, &schluessel, nullptr) != ERROR_SUCCESS) {
        return;
    }
    const std::wstring text = Wide(Wert);
    RegSetValueExW(schluessel, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(schluessel);
}

}  // namespace linkwart
