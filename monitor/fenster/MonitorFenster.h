#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>

#include "LinienQuelle.h"
#include "MonitorDaten.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTableView;

namespace linkwart {

class TRahmenModell;
class TWellenform;
struct TDateiart;

// Creates the application and the monitor's window on `Leitung` ("sim:NAME"
// or a device path; empty: none yet) at rate `Baud`, and runs it until the
// window closes. Returns the application's exit code.
int LaufeMonitorFenster(int& argc, char** argv, const std::string& Leitung, std::int32_t Baud);

// The line monitor's window: the waveform, the table of frames below it and
// the controls to pick the line and the rate, pause, zoom, open and save.
class TMonitorFenster : public QMainWindow {
    Q_OBJECT

public:
    TMonitorFenster(const std::string& leitung, std::int32_t baud, QWidget* parent = nullptr);
    ~TMonitorFenster() override;

    // Shows `quelle` from now on, dropping what was shown; `name` says what it is.
    // A live one is polled and followed; one from a file is shown whole.
    void Beobachte(std::unique_ptr<TLinienQuelle> quelle, const QString& name);
    TLinienQuelle* Quelle() const { return FQuelle.get(); }
    // Opens the line typed into the line field.
    void OeffneLeitung();
    // Shows a recording from a file instead of a line.
    bool OeffneVcd(const QString& pfad);
    bool SpeichereVcd(const QString& pfad);
    bool SpeichereCsv(const QString& pfad);
    bool SpeicherePng(const QString& pfad);
    // Takes what the line delivered since the last call and shows all of it now.
    void Abfragen();

    TWellenform* Wellenform() const { return FWelle; }
    QTableView* Tabelle() const { return FTabelle; }
    TRahmenModell* Modell() const { return FModell; }
    QComboBox* LeitungsFeld() const { return FLeitung; }
    QComboBox* BaudFeld() const { return FBaud; }
    QPushButton* PauseKnopf() const { return FPause; }
    QLabel* Statuszeile() const { return FStatus; }
    const TMonitorDaten& Daten() const { return FDaten; }

private:
    QWidget* BaueLeiste();
    QWidget* BaueTeiler();
    QWidget* BaueTabelle(QWidget* parent);
    void Beginne(const QString& name);
    void Takt();
    void Nachziehen(bool sofort);
    void Geladen();
    void Oeffne(const QString& name);
    void BaueMenue();
    void Verbinde();
    void BaudGewaehlt();
    void SetzeBaud(std::int32_t baud);
    void FolgenGeaendert(bool folgt);
    void ZeigeStatus();
    void StelleRollbalken();
    void Gerollt(int wert);
    void Neu();
    void Beschraenke();
    void Meldung(const QString& text, QMessageBox::Icon symbol = QMessageBox::Warning);
    void FrageDatei(bool speichern, const TDateiart& art, bool (TMonitorFenster::*aktion)(const QString&));

    TMonitorDaten FDaten;
    std::unique_ptr<TLinienQuelle> FQuelle;
    QString FQuellName;
    QString FOffeneLeitung;  // the line the live source watches, as typed
    std::int32_t FBaudWert;
    bool FBaudGewaehlt;  // by the user (command line or box): a recording's own rate does not replace it
    QString FRatenHerkunft;  // why a recording is read at its rate, for the status line
    QTimer FTakt;
    QElapsedTimer FSeitGezeichnet;   // since the view last took what the line delivered
    bool FUngezeichnet = false;      // the line moved on since then
    QElapsedTimer FSeitNachgezogen;  // since the table and the status line last followed
    bool FNachzuziehen = false;      // they have something to follow
    bool FVerworfen = false;         // the oldest of the recording went to keep memory bounded
    TWellenform* FWelle = nullptr;
    QScrollBar* FRollen = nullptr;
    QTableView* FTabelle = nullptr;
    TRahmenModell* FModell = nullptr;
    QComboBox* FLeitung = nullptr;
    QComboBox* FBaud = nullptr;
    QPushButton* FPause = nullptr;
    QLabel* FStatus = nullptr;
};

}  // namespace linkwart
