/*
 * Builds the file dialog for opening or saving, and tells recordings from other paths by looking
 * at their content.
 */
#include "DateiDialog.h"

#include <QFile>
#include <QFileInfo>

namespace linkwart {

std::unique_ptr<QFileDialog> DateiDialog(QWidget* parent, const TDateiart& art, bool speichern) {
    auto dialog = std::make_unique<QFileDialog>(parent, art.Titel, QString(), art.Filter);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(speichern ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(speichern ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setDefaultSuffix(art.Endung);
    if (speichern) {
        dialog->selectFile(art.Vorschlag);
    }
    return dialog;
}

bool IstAufzeichnung(const QString& pfad) {
    // Tested before opening, so a device or a FIFO is never opened here, where a read could block.
    if (!QFileInfo(pfad).isFile()) {
        return false;
    }
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly)) {
        return false;
    }
    // Blanks count towards the 4096 bytes: a "$" behind more of them is not found, and an empty
    // file gives false.
    const QByteArray anfang = datei.read(4096).trimmed();
    return anfang.startsWith('$');
}

}  // namespace linkwart
