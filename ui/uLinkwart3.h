#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "Anordnung.h"
#include "Ansicht.h"
#include "Einstellungen.h"
#include "Geraeteliste.h"
#include "Portquellen.h"
#include "Steuerung.h"
#include "TStation.h"
#include "ui_uLinkwart3.h"

namespace linkwart {

// The program's only window: its controls, laid out and wired to the
// window controller (TSteuerung), which holds the handlers and the
// notification targets and drives one station. Everything here runs on the
// main thread.
//
// Controls are public under their names, as a form designer makes them.
// One window at a time: it opens the process's dispatcher at creation and
// closes it when destroyed.
class TForm1 : public QWidget, public Ui::TForm1, private TAnsicht {
    Q_OBJECT

public:
    // Runs FormCreate: opens port 1 and starts the station's receiver. The
    // ports' devices come from `Quellen` and the user's saved choices; the
    // port chooser lists what it finds in `Geraete`.
    explicit TForm1(const TPortQuellen& Quellen, const TGeraeteQuellen& Geraete = {}, QWidget* parent = nullptr);
    // Runs FormDestroy.
    ~TForm1() override;

    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // The handlers and notification targets.
    TSteuerung& Steuerung() { return *FSteuerung; }

    // Appends what one frame contributes (nothing, its byte, or its byte and
    // "~") to the received text, decoded from Windows-1252.
    void ZeigeEmpfang(const TEmpfangenerRahmen& Rahmen) { FSteuerung->EmpfangAnzeigen(Rahmen); }

    // The layout at the desktop's font, for the window's tests.
    const TAnordnung& Anordnung() const { return *FAnordnung; }
    // The station the window views, for the window's tests.
    const TStation& Station() const { return FSteuerung->Station(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // TAnsicht
    std::string Feldtext(TPortFeld Feld) const override;
    void SetzeFeldtext(TPortFeld Feld, const std::string& Text) override;
    std::u32string Sendetext() const override;
    bool Vermeiden() const override;
    void SetzeVermeiden(bool An) override;
    void ZeigeAktiv(const std::string& Text) override;
    void ZeigeStatus(const std::string& Text) override;
    void ZeigeBitzeit(const std::string& Text) override;
    void HaengeEmpfangAn(const std::u32string& Text) override;
    void LeereEmpfang() override;
    void ZeigePortwahl(int Nr, const PortDevice& Geraet, bool Waehlbar) override;
    std::optional<TSpeicherziel> Speicherziel() override;
    std::string Beschreibe(const std::string& Geraet) const override;

    void Anordnen();
    void PasseInBildschirm();
    void Verbinde();
    void SetzeSchriften();
    QLineEdit* Feld(TPortFeld Feld) const;

    // What the window keeps of the user's settings, in QSettings.
    TEinstellungen FEinstellungen;
    std::unique_ptr<TSteuerung> FSteuerung;
    std::unique_ptr<TAnordnung> FAnordnung;
};

}  // namespace linkwart
