#pragma once

#include <QComboBox>

#include "Geraeteliste.h"

namespace linkwart {

// The port chooser: a list of the machine's devices and virtual lines,
// read afresh each time it opens, into which a path may also be typed.
// Reports the device the user picked or typed and confirmed with Enter;
// what the program itself shows in it is not reported.
class TGeraeteWahl : public QComboBox {
    Q_OBJECT

public:
    explicit TGeraeteWahl(QWidget* parent = nullptr);

    // Shows `Geraet` as the current device, with its description if known.
    void Zeige(const QString& Geraet);

    // The device a typed or picked entry stands for: a listed entry's
    // device, a path or "sim:NAME" as typed, "/dev/" before a bare name
    // ("ttyUSB0"); empty for an empty entry.
    QString GeraetZu(const QString& eintrag) const;

    // Refills the list from the machine.
    void Auffrischen();

    // Where the list and the descriptions are read from: the machine's
    // own places unless the window was given others.
    void SetzeQuellen(const TGeraeteQuellen& Quellen) { FQuellen = Quellen; }
    const TGeraeteQuellen& Quellen() const { return FQuellen; }

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

signals:
    void Gewaehlt(const QString& Geraet);

private:
    void Bestaetigt();

    TGeraeteQuellen FQuellen;
};

// "/dev/ttyUSB0 (FT232R USB UART)", or the device alone without a description.
QString MitBeschreibung(const QString& Geraet, const QString& Beschreibung);

}  // namespace linkwart
