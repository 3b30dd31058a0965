#pragma once

#include <QFileDialog>
#include <QString>
#include <memory>

namespace linkwart {

// One kind of file the window opens or saves.
struct TDateiart {
    QString Titel;      // the dialog's title
    QString Filter;     // for example "VCD (*.vcd)"
    QString Endung;     // without the dot; added to a name typed without one
    QString Vorschlag;  // the name offered when saving
};

// The dialog for `art`, in Qt's own widgets (so that the title and the
// added extension hold on every desktop). Not yet shown.
std::unique_ptr<QFileDialog> DateiDialog(QWidget* parent, const TDateiart& art, bool speichern);

// True when `pfad` is a regular file that begins as a Value Change Dump
// does (a "$" keyword after blanks), whatever its name; a serial device or
// a line's name is not.
bool IstAufzeichnung(const QString& pfad);

}  // namespace linkwart
