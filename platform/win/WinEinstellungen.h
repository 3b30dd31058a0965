#pragma once

#include <string>

#include "Einstellungsspeicher.h"

namespace linkwart {

// The user's settings in the registry, under HKEY_CURRENT_USER\<Pfad>, where
// QSettings on Windows keeps organisation "Linkwart", application
// "Linkwart3": "Com1/Geraet" is the text value "Geraet" of the subkey "Com1".
// Only text values (REG_SZ) of a sensible length are read.
class TRegistrySpeicher final : public TEinstellungsspeicher {
public:
    explicit TRegistrySpeicher(std::wstring Pfad = L"Software\\Linkwart\\Linkwart3");

    std::optional<std::string> Lies(const std::string& Schluessel) const override;
    void Schreibe(const std::string& Schluessel, const std::string& Wert) override;

private:
    std::wstring FPfad;
};

}  // namespace linkwart
