/*
 * Looks for layout faults by comparing rectangles and font metrics, without rendering anything.
 * NichtGanz collects the named controls once, then checks each against its parent, its own caption
 * and font, and its siblings. Findings are gathered as text rather than stopping at the first, so
 * one run names them all.
 */
#include "Ganz.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace linkwart::test {
namespace {

// The window's own controls, not the parts Qt builds them from.
std::vector<QWidget*> Steuerelemente(QWidget* fenster) {
    std::vector<QWidget*> liste;
    for (QWidget* w : fenster->findChildren<QWidget*>()) {
        // Takes direct children of the window and those one level deeper, such as controls inside
        // a group box. isVisibleTo leaves out controls hidden on their own account.
        if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_") && w->isVisibleTo(fenster) &&
            (w->parentWidget() == fenster || w->parentWidget()->parentWidget() == fenster)) {
            liste.push_back(w);
        }
    }
    return liste;
}

std::string Name(const QWidget* w) { return w->objectName().toStdString(); }

// Room a caption needs besides its text: the radio button's circle, the
// button's frame.
int Zugabe(const QWidget* w) {
    // A radio button is also a QAbstractButton, so it has to be asked for first.
    if (qobject_cast<const QRadioButton*>(w) != nullptr) return 20;
    if (qobject_cast<const QAbstractButton*>(w) != nullptr) return 8;
    return 0;
}

void PruefeInhalt(QWidget* w, std::vector<std::string>& maengel) {
    const QFontMetrics schrift(w->font());
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        // lAktiv is measured with the word "aktiv" whatever it shows at the moment. For lStatus
        // the cleared text has width 0, which leaves just the height check.
        text = label->objectName() == "lAktiv" ? QStringLiteral("aktiv") : label->text();
        if (label->objectName() == "lStatus") text.clear();  // long device names are cut on purpose
    } else if (auto* knopf = qobject_cast<QAbstractButton*>(w)) {
        text = knopf->text();
    }
    // A radio button whose text is 60 pixels wide needs 80. Other kinds of control keep an empty
    // text here and pass.
    if (schrift.horizontalAdvance(text) + Zugabe(w) > w->width()) {
        maengel.push_back(Name(w) + ": Text zu breit");
    }
    // Edit fields and combo boxes need 2 pixels for their frame, and one pixel too few is
    // tolerated: a font 20 high fits a field of 21 but not one of 20.
    const int rand = qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QComboBox*>(w) != nullptr ? 2 : 0;
    if (schrift.height() + rand > w->height() + 1) {
        maengel.push_back(Name(w) + ": Schrift zu hoch");
    }
}

// Accepts the pair in either order, because the caller orders widgets by address, which varies
// between runs.
bool Erlaubt(const QWidget* a, const QWidget* b) {
    return (Name(a) == "eZAdr" && Name(b) == "gbSettings") || (Name(b) == "eZAdr" && Name(a) == "gbSettings");
}

}  // namespace

std::vector<std::string> NichtGanz(QWidget* fenster) {
    std::vector<std::string> maengel;
    const std::vector<QWidget*> liste = Steuerelemente(fenster);
    for (QWidget* w : liste) {
        // A control's geometry is in its parent's coordinates, hence the comparison with the
        // parent's rect, which starts at 0,0.
        if (!w->parentWidget()->rect().contains(w->geometry())) {
            maengel.push_back(Name(w) + ": ragt aus " + Name(w->parentWidget()));
        }
        PruefeInhalt(w, maengel);
        for (QWidget* v : liste) {
            // Comparing addresses takes each pair once and never a control with itself. Only
            // siblings are compared, as their rectangles share one coordinate system.
            if (v < w && v->parentWidget() == w->parentWidget() && v->geometry().intersects(w->geometry()) &&
                !Erlaubt(v, w)) {
                maengel.push_back(Name(v) + " überdeckt " + Name(w));
            }
        }
    }
    return maengel;
}

}  // namespace linkwart::test
