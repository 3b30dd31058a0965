// The Windows window's settings in the registry, under Wine: what one start
// saves, the next start finds where QSettings on Windows keeps it; the
// command line still beats it; a value this program never wrote is not
// trusted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Einstellungen.h"
#include "Portquellen.h"
#include "Win32.h"
#include "WinEinstellungen.h"

namespace linkwart {
namespace {

// A key of the test's own beside the program's, removed before and after.
const std::wstring kPfad = L"Software\\Linkwart\\Linkwart3-Test";

class Registry : public ::testing::Test {
protected:
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kPfad.c_str()); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kPfad.c_str()); }

    // Writes a value as another program (or a damaged registry) might.
    static void Roh(const std::wstring& gruppe, const wchar_t* name, DWORD typ, const void* daten, DWORD bytes) {
        HKEY schluessel = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (kPfad + L"\\" + gruppe).c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                  nullptr, &schluessel, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(schluessel, name, 0, typ, static_cast<const BYTE*>(daten), bytes), ERROR_SUCCESS);
        RegCloseKey(schluessel);
    }
    static void RohText(const std::wstring& gruppe, const wchar_t* name, const std::wstring& text) {
        Roh(gruppe, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
};

// QSettings' layout: "Com1/Geraet" is the text value "Geraet" of the subkey
// "Com1", a flag the text "true" or "false".
TEST_F(Registry, ValuesLieWhereQSettingsKeepsThem) {
    TRegistrySpeicher speicher(kPfad);
    TEinstellungen einstellungen(speicher);
    einstellungen.SpeichereGewaehltesGeraet(2, "sim:grün");
    einstellungen.SpeichereKollisionenVermeiden(false);
    wchar_t text[64] = {};
    DWORD bytes = sizeof(text);
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, (kPfad + L"\\Com2").c_str(), L"Geraet", RRF_RT_REG_SZ, nullptr, text,
                           &bytes),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(text), L"sim:gr\u00fcn");
    bytes = sizeof(text);
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, (kPfad + L"\\Senden").c_str(), L"KollisionenVermeiden", RRF_RT_REG_SZ,
                           nullptr, text, &bytes),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(text), L"false");
}

// Saved at one start, restored at the next (a new store and settings, as a
// new process has); a device on the command line holds ahead of the saved one.
TEST_F(Registry, ASavedChoiceComesBackAndTheCommandLineBeatsIt) {
    {
        TRegistrySpeicher speicher(kPfad);
        TEinstellungen einstellungen(speicher);
        einstellungen.SpeichereGewaehltesGeraet(1, "sim:gespeichert");
        einstellungen.SpeichereGewaehltesGeraet(2, "\\\\.\\COM7");
        einstellungen.SpeichereWert(1, TPortFeld::Baud, " 50 ");
        einstellungen.SpeichereWert(1, TPortFeld::EigeneAdresse, "3");
        einstellungen.SpeichereWert(2, TPortFeld::ZielAdresse, "15");
        einstellungen.SpeichereKollisionenVermeiden(false);
    }
    TRegistrySpeicher speicher(kPfad);
    const TEinstellungen einstellungen(speicher);
    EXPECT_EQ(einstellungen.Portwert(1, TPortFeld::Baud), "50");
    EXPECT_EQ(einstellungen.Portwert(1, TPortFeld::EigeneAdresse), "3");
    EXPECT_EQ(einstellungen.Portwert(2, TPortFeld::ZielAdresse), "15");
    EXPECT_EQ(einstellungen.Portwert(2, TPortFeld::Baud), std::nullopt);
    EXPECT_FALSE(einstellungen.KollisionenVermeiden());

    TPortQuellen gespeichert = Portquellen("", "");
    einstellungen.LadeGewaehlteGeraete(gespeichert);
    EXPECT_EQ(DecidePortDevice(1, gespeichert[0]).device, "sim:gespeichert");
    EXPECT_EQ(DecidePortDevice(1, gespeichert[0]).source, PortSource::Chosen);
    EXPECT_EQ(DecidePortDevice(2, gespeichert[1]).device, "\\\\.\\COM7");

    TPortQuellen quellen = Portquellen("sim:befehl", "");
    einstellungen.LadeGewaehlteGeraete(quellen);
    EXPECT_EQ(DecidePortDevice(1, quellen[0]).device, "sim:befehl");
    EXPECT_EQ(DecidePortDevice(1, quellen[0]).source, PortSource::CommandLine);
    EXPECT_EQ(DecidePortDevice(2, quellen[1]).device, "\\\\.\\COM7");
}

// Nothing saved: the window's own defaults, with "Kollisionen vermeiden" on.
TEST_F(Registry, NothingSavedLeavesTheDefaults) {
    TRegistrySpeicher speicher(kPfad);
    const TEinstellungen einstellungen(speicher);
    TPortQuellen quellen = Portquellen("", "");
    einstellungen.LadeGewaehlteGeraete(quellen);
    EXPECT_FALSE(quellen[0].chosen);
    EXPECT_EQ(einstellungen.Portwert(1, TPortFeld::Baud), std::nullopt);
    EXPECT_TRUE(einstellungen.KollisionenVermeiden());
}

// A value of another type, of absurd length or no usable number is ignored.
TEST_F(Registry, BrokenValuesAreIgnored) {
    const DWORD zahl = 100;
    Roh(L"Com1", L"Geraet", REG_DWORD, &zahl, sizeof(zahl));
    const std::wstring lang(100'000, L'x');
    RohText(L"Com2", L"Geraet", lang);
    Roh(L"Com1", L"Baud", REG_DWORD, &zahl, sizeof(zahl));
    RohText(L"Com2", L"Baud", L"0");
    RohText(L"Com1", L"EigeneAdresse", L"drei");
    const unsigned char binaer[] = {'5', 0};
    Roh(L"Com1", L"ZielAdresse", REG_BINARY, binaer, sizeof(binaer));
    const wchar_t liste[] = L"false\0";
    Roh(L"Senden", L"KollisionenVermeiden", REG_MULTI_SZ, liste, sizeof(liste));
    Roh(L"Com2", L"EigeneAdresse", REG_EXPAND_SZ, L"4", 2 * sizeof(wchar_t));

    TRegistrySpeicher speicher(kPfad);
    const TEinstellungen einstellungen(speicher);
    TPortQuellen quellen = Portquellen("", "");
    einstellungen.LadeGewaehlteGeraete(quellen);
    EXPECT_FALSE(quellen[0].chosen);
    EXPECT_FALSE(quellen[1].chosen);
    EXPECT_EQ(speicher.Lies("Com2/Geraet"), std::nullopt);
    for (const auto& [nr, feld] : {std::pair{1, TPortFeld::Baud}, std::pair{2, TPortFeld::Baud},
                                   std::pair{1, TPortFeld::EigeneAdresse}, std::pair{1, TPortFeld::ZielAdresse},
                                   std::pair{2, TPortFeld::EigeneAdresse}}) {
        EXPECT_EQ(einstellungen.Portwert(nr, feld), std::nullopt) << nr << " " << static_cast<int>(feld);
    }
    EXPECT_TRUE(einstellungen.KollisionenVermeiden());
}

}  // namespace
}  // namespace linkwart
