#include "Geraetewahl.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>

#include "Geraetenamen.h"

namespace linkwart {

QString MitBeschreibung(const QString& Geraet, const QString& Beschreibung) {
    return Beschreibung.isEmpty() ? Geraet : Geraet + " (" + Beschreibung + ")";
}

TGeraeteWahl::TGeraeteWahl(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Only a pick from the list or Enter counts: leaving the field half-typed
    // changes nothing.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    disconnect(lineEdit(), &QLineEdit::returnPressed, this, nullptr);
    connect(this, &QComboBox::activated, this, &TGeraeteWahl::Bestaetigt);
}

void TGeraeteWahl::Auffrischen() {
    const QString text = currentText();
    const QSignalBlocker still(this);
    clear();
    for (const TGeraet& g : SucheGeraete(FQuellen)) {
        const QString geraet = QString::fromStdString(g.Geraet);
        addItem(MitBeschreibung(geraet, QString::fromStdString(g.Beschreibung)), geraet);
    }
    setEditText(text);
    // The list may be wider than the box: product names are long.
    int breite = 0;
    for (int i = 0; i < count(); ++i) {
        breite = std::max(breite, fontMetrics().horizontalAdvance(itemText(i)));
    }
    view()->setMinimumWidth(breite + 2 * fontMetrics().averageCharWidth() +
                            view()->verticalScrollBar()->sizeHint().width());
}

void TGeraeteWahl::showPopup() {
    Auffrischen();
    QComboBox::showPopup();
}

void TGeraeteWahl::Zeige(const QString& Geraet) {
    const QSignalBlocker still(this);
    const std::string beschreibung = Beschreibung(FQuellen, Geraet.toStdString());
    setEditText(MitBeschreibung(Geraet, QString::fromStdString(beschreibung)));
    lineEdit()->setCursorPosition(0);
}

QString TGeraeteWahl::GeraetZu(const QString& eintrag) const {
    const int index = findText(eintrag);
    if (index >= 0) {
        return itemData(index).toString();
    }
    const QString geraet = eintrag.trimmed();
    if (geraet.isEmpty() || geraet.startsWith('/') || IstVirtuelleLeitung(geraet.toStdString())) {
        return geraet;
    }
    return QStringLiteral("/dev/") + geraet;
}

// The line edit passes Return on to the box (and the box would hand it back
// to the line edit once more): confirmed here, once.
void TGeraeteWahl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        Bestaetigt();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TGeraeteWahl::Bestaetigt() {
    const QString geraet = GeraetZu(currentText());
    if (!geraet.isEmpty()) {
        emit Gewaehlt(geraet);
    }
}

}  // namespace linkwart
