#pragma once

#include <QObject>
#include <utility>
#include <vector>

class QAbstractButton;

namespace linkwart {

// Keys as users of other programs expect them:
// - Return or Enter on a focused button presses it (Qt presses buttons
//   outside dialogs only with the space bar);
// - Ctrl+Return in a text field presses the button given for it, and puts
//   no line break into the text.
class TTasten : public QObject {
    Q_OBJECT

public:
    explicit TTasten(QObject* parent) : QObject(parent) {}

    void EnterDrueckt(QAbstractButton* knopf);
    void StrgEnterDrueckt(QWidget* feld, QAbstractButton* knopf);

protected:
    bool eventFilter(QObject* ziel, QEvent* ereignis) override;

private:
    std::vector<std::pair<QObject*, QAbstractButton*>> FZiele;
};

}  // namespace linkwart
