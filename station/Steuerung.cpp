#include "Steuerung.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Dialogs.h"
#include "uCsv.h"
#include "Eingaben.h"
#include "Meldungen.h"

namespace linkwart {
namespace {

TPortQuellen MitGespeichertenGeraeten(const TEinstellungen& Einstellungen, TPortQuellen Quellen) {
    Einstellungen.LadeGewaehlteGeraete(Quellen);
    return Quellen;
}

}  // namespace

TSteuerung::TSteuerung(TAnsicht& Ansicht, TEinstellungen& Einstellungen, const TPortQuellen& Quellen,
                       const TGeraeteQuellen& Geraete, PortOpener Oeffner, Clock& Uhr)
    : FAnsicht(Ansicht),
      FEinstellungen(Einstellungen),
      FOeffner(std::move(Oeffner)),
      FUhr(Uhr),
      FPortwahl(MitGespeichertenGeraeten(Einstellungen, Quellen), *this, Geraete) {}

TSteuerung::~TSteuerung() { FormDestroy(); }

std::int32_t TSteuerung::Wert(TPortFeld Feld) const { return FWerte.at(static_cast<std::size_t>(Feld)); }

void TSteuerung::FormCreate() {
    TStationsMeldungen meldungen;
    meldungen.Empfang = [this](const std::string&, const TEmpfangenerRahmen& Rahmen,
                               const TDekodierterRahmen& Gelesen) { EmpfangAnzeigen(Rahmen, Gelesen); };
    meldungen.SenderAktiv = [this](std::size_t) { SenderAktiv(); };
    meldungen.SenderFertig = [this](TSendeEnde Ende, std::size_t) { SenderFertig(Ende); };
    meldungen.Warteschlange = [this](std::size_t) { ZeigeAktiv(); };
    meldungen.Wiederholung = [this](std::uint32_t) { ZeigeStatuszeile(); };
    meldungen.Leitungsfehler = [this](int Fehler) { LeitungGestoert(Fehler); };
    meldungen.Hinweis = [](const std::string& Text) { ShowMessage(Text); };
    FStation = std::make_unique<TStation>(std::move(meldungen), FOeffner, FUhr);
    FAnsicht.SetzeVermeiden(FEinstellungen.KollisionenVermeiden());
    FStation->SetVermeiden(FEinstellungen.KollisionenVermeiden());
    for (const TPortFeld feld : {TPortFeld::Baud, TPortFeld::EigeneAdresse, TPortFeld::ZielAdresse}) {
        Uebernimm(feld);
    }
    OeffnePort(1);
    FStation->Starte(Wert(TPortFeld::Baud), static_cast<std::uint8_t>(Wert(TPortFeld::EigeneAdresse)));
    FAnsicht.ZeigeBitzeit(BitzeitAnzeige(Wert(TPortFeld::Baud)));
}

void TSteuerung::FormDestroy() { FStation.reset(); }

// Each press that finds a wrong field says so again.
void TSteuerung::bSendeClick() {
    if (FStation) {
        Sende();
        FGemeldet.reset();
    }
}

void TSteuerung::Sende() {
    if (!FPortwahl.PruefeOffen(*FStation)) {
        return;
    }
    // A field still being typed into is read as it stands: nothing goes out
    // with a value the user does not see. A rate typed and not yet confirmed
    // counts from here, for the receiver too.
    const std::int32_t baud = Wert(TPortFeld::Baud);
    for (const TPortFeld feld : {TPortFeld::Baud, TPortFeld::ZielAdresse, TPortFeld::EigeneAdresse}) {
        if (!Pruefe(feld)) {
            return;
        }
    }
    if (Wert(TPortFeld::Baud) != baud) {
        Wende(TPortFeld::Baud);
    }
    TSendeWerte werte;
    werte.Baud = Wert(TPortFeld::Baud);
    werte.ZAdr = static_cast<std::uint8_t>(Wert(TPortFeld::ZielAdresse));
    werte.EAdr = static_cast<std::uint8_t>(Wert(TPortFeld::EigeneAdresse));
    werte.Vermeiden = FAnsicht.Vermeiden();
    const std::string text = TextFuerLeitung(FAnsicht.Sendetext());
    if (FStation->Sende(text, werte) == TAnnahme::Voll) {
        ShowMessage(WarteschlangeVoll(FStation->Wartend(), FStation->WartendBytes()));
    }
    ZeigeStatuszeile();
}

void TSteuerung::bStopClick() {
    if (FStation) {
        FStation->Stoppe();
    }
}

void TSteuerung::bLoescheClick() {
    FAnsicht.LeereEmpfang();
    FEmpfangen.clear();
    FGelesen.clear();
}

void TSteuerung::bSpeichernClick() {
    const std::optional<TSpeicherziel> ziel = FAnsicht.Speicherziel();
    if (!ziel) {
        return;
    }
    std::ofstream datei(std::filesystem::u8path(ziel->Pfad), std::ios::binary | std::ios::trunc);
    if (datei && ziel->Csv) {
        const std::vector<TDekodierterRahmen> rahmen(FGelesen.begin(), FGelesen.end());
        SchreibeCsv(datei, rahmen, rahmen.empty() ? 0 : rahmen.front().StartNs);
    } else if (datei) {
        std::u32string text;
        for (const std::u32string& stueck : FEmpfangen) {
            text += stueck;
        }
        datei << AlsUtf8(text);
    }
    const int fehler = errno;
    datei.close();
    if (!datei) {
        ShowMessage(NichtGespeichert(ziel->Pfad, fehler));
    }
}

void TSteuerung::cbVermeidenClick() {
    if (!FStation) {
        return;  // before FormCreate or after FormDestroy
    }
    const bool an = FAnsicht.Vermeiden();
    FStation->SetVermeiden(an);
    FEinstellungen.SpeichereKollisionenVermeiden(an);
}

void TSteuerung::rbCom1Click() { OeffnePort(1); }

void TSteuerung::rbCom2Click() { OeffnePort(2); }

// A rate half typed ("1" of "100") would be refused or mistimed, so a typed
// rate waits for this moment.
void TSteuerung::cbBaudSelect() {
    if (Pruefe(TPortFeld::Baud)) {
        Wende(TPortFeld::Baud);
    }
}

void TSteuerung::eEAdrChange() {
    if (Uebernimm(TPortFeld::EigeneAdresse)) {
        Wende(TPortFeld::EigeneAdresse);
    }
}

void TSteuerung::eZAdrChange() {
    if (Uebernimm(TPortFeld::ZielAdresse)) {
        Wende(TPortFeld::ZielAdresse);
    }
}

void TSteuerung::FeldVerlassen(TPortFeld Feld) {
    if (Feld == TPortFeld::Baud) {
        cbBaudSelect();
    } else {
        Pruefe(Feld);
    }
}

bool TSteuerung::Uebernimm(TPortFeld Feld) {
    const std::optional<std::int32_t> wert = Feldwert(Feld, FAnsicht.Feldtext(Feld));
    if (!wert) {
        return false;
    }
    FWerte.at(static_cast<std::size_t>(Feld)) = *wert;
    return true;
}

bool TSteuerung::Pruefe(TPortFeld Feld) {
    if (Uebernimm(Feld)) {
        return true;
    }
    // Said once for a text: the click on "sende Text" leaves the field
    // first, and the box itself takes the focus from the field, which some
    // toolkits report as leaving it.
    const std::pair<TPortFeld, std::string> gemeldet{Feld, FAnsicht.Feldtext(Feld)};
    if (!FMeldet && FGemeldet != gemeldet) {
        FMeldet = true;
        FGemeldet = gemeldet;
        ShowMessage(KeinFeldwert(Feld, gemeldet.second));
        FMeldet = false;
    }
    return false;
}

// The value in force goes to the station and is kept for this port.
void TSteuerung::Wende(TPortFeld Feld) {
    if (!FStation) {
        return;
    }
    switch (Feld) {
        case TPortFeld::Baud:
            FStation->SetBaud(Wert(TPortFeld::Baud));
            FAnsicht.ZeigeBitzeit(BitzeitAnzeige(Wert(TPortFeld::Baud)));
            break;
        case TPortFeld::EigeneAdresse:
            FStation->SetEAdr(static_cast<std::uint8_t>(Wert(TPortFeld::EigeneAdresse)));
            break;
        case TPortFeld::ZielAdresse:
            FStation->SetZAdr(static_cast<std::uint8_t>(Wert(TPortFeld::ZielAdresse)));
            break;
    }
    FEinstellungen.SpeichereWert(FPortwahl.Nr(), Feld, std::to_string(Wert(Feld)));
}

void TSteuerung::cbGeraetSelect(const std::string& Geraet) {
    if (!FStation) {
        return;  // before FormCreate or after FormDestroy
    }
    FEinstellungen.SpeichereGewaehltesGeraet(FPortwahl.Nr(), Geraet);
    FPortwahl.SetzeGewaehlt(Geraet);
    OeffnePort(FPortwahl.Nr());
}

// The rate and addresses the user last had on this port come back with it;
// a saved text that is no valid value is left out.
void TSteuerung::ZeigePortwerte() {
    for (const TPortFeld feld : {TPortFeld::Baud, TPortFeld::EigeneAdresse, TPortFeld::ZielAdresse}) {
        if (const auto wert = FEinstellungen.Portwert(FPortwahl.Nr(), feld)) {
            FAnsicht.SetzeFeldtext(feld, *wert);
            Uebernimm(feld);
            if (FStation->Empfaengt()) {
                Wende(feld);
            }
        }
    }
}

// The port's saved rate and addresses come back before it opens. A text
// under way and those waiting go on, on the port opened now.
void TSteuerung::OeffnePort(std::uint8_t Nr) {
    if (!FStation) {
        return;  // before FormCreate or after FormDestroy
    }
    FPortwahl.Waehle(Nr);
    ZeigePortwerte();
    FBeschaedigt = 0;
    FHinweis.clear();
    FPortwahl.Oeffne(*FStation);
}

void TSteuerung::LeitungGestoert(int Fehler) {
    if (FStation) {
        FPortwahl.Gestoert(*FStation, Fehler);
    }
}

void TSteuerung::ZeigePortwahl() { FAnsicht.ZeigePortwahl(FPortwahl.Nr(), FPortwahl.Geraet(), FPortwahl.Waehlbar()); }

std::string TSteuerung::Beschreibe(const std::string& Geraet) const { return FAnsicht.Beschreibe(Geraet); }

void TSteuerung::ZeigeStatuszeile() {
    std::string zeile = FPortwahl.Statuszeile();
    if (FStation && FStation->Sendet()) {
        zeile += SendetAufText(FPortwahl.Nr(), FStation->Wartend());
    }
    if (FStation) {
        zeile += WiederholtText(FStation->Wiederholt());
    }
    FAnsicht.ZeigeStatus(zeile + FHinweis);
}

void TSteuerung::ZeigeAktiv() {
    if (!FStation) {
        return;  // before FormCreate or after FormDestroy
    }
    FAnsicht.ZeigeAktiv(AktivText(FStation->Sendet(), FStation->Wartend()));
    ZeigeStatuszeile();
}

void TSteuerung::EmpfangAnzeigen(const TEmpfangenerRahmen& Rahmen, const TDekodierterRahmen& Gelesen) {
    const std::u32string neu = FEmpfangsZeichen.Anzeige(Rahmen);
    if (!neu.empty()) {
        FAnsicht.HaengeEmpfangAn(neu);
    }
    FEmpfangen.push_back(neu);
    FGelesen.push_back(Gelesen);
    if (FGelesen.size() > kGemerkteRahmen) {
        FEmpfangen.pop_front();
        FGelesen.pop_front();
    }
    FBeschaedigt = Rahmen.Intakt ? 0 : FBeschaedigt + 1;
    const std::string hinweis = FBeschaedigt >= kBeschaedigtInFolge ? VieleBeschaedigt() : std::string();
    // Said when it starts, and taken back with the first intact frame.
    if (hinweis != FHinweis) {
        FHinweis = hinweis;
        ZeigeStatuszeile();
    }
}

void TSteuerung::SenderAktiv() { ZeigeAktiv(); }

// "aktiv" goes until the next text reports its start.
void TSteuerung::SenderFertig(TSendeEnde Ende) {
    ZeigeAktiv();
    if (const std::string meldung = SendeEndeMeldung(Ende); !meldung.empty()) {
        ShowMessage(meldung);
    }
}

}  // namespace linkwart
