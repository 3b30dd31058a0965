/*
 * Turns Enter keys into button clicks: the two registering methods install the event filter on a
 * widget and note the pair in FZiele, which eventFilter searches for the widget that got the key.
 */
#include "Tasten.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

namespace linkwart {
namespace {

bool IstEnter(const QKeyEvent& taste) { return taste.key() == Qt::Key_Return || taste.key() == Qt::Key_Enter; }

// Keypad Enter carries the keypad modifier, which says nothing about Ctrl.
Qt::KeyboardModifiers Umschalter(const QKeyEvent& taste) { return taste.modifiers() & ~Qt::KeypadModifier; }

}  // namespace

void TTasten::EnterDrueckt(QAbstractButton* knopf) {
    knopf->installEventFilter(this);
    FZiele.emplace_back(knopf, knopf);
}

void TTasten::StrgEnterDrueckt(QWidget* feld, QAbstractButton* knopf) {
    feld->installEventFilter(this);
    FZiele.emplace_back(feld, knopf);
}

bool TTasten::eventFilter(QObject* ziel, QEvent* ereignis) {
    if (ereignis->type() != QEvent::KeyPress) {
        return false;
    }
    const auto& taste = static_cast<const QKeyEvent&>(*ereignis);
    if (!IstEnter(taste)) {
        return false;
    }
    for (const auto& [feld, knopf] : FZiele) {
        if (feld != ziel) {
            continue;
        }
        // A button paired with itself wants plain Enter, a text field Ctrl+Enter; Shift+Enter
        // matches neither.
        const Qt::KeyboardModifiers noetig = feld == knopf ? Qt::NoModifier : Qt::ControlModifier;
        if (Umschalter(taste) == noetig && knopf->isEnabled()) {
            knopf->click();
            // Swallows the key; with the button disabled, false is returned instead and the widget
            // handles the key itself.
            return true;
        }
    }
    return false;
}

}  // namespace linkwart
