/*
 * Operates the window in the tests through simulated keys and mouse clicks, with the Qt event loop
 * running in between. WarteBis is the base of the waiting: Warte and the popup steps of WaehleRate
 * go through it. The fixture clears the saved settings and names its two virtual lines in Quellen
 * first, and OeffneFenster then builds the window from them, so changes to Quellen have to come
 * between the two.
 */
#include "FormHelfer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <cstdlib>

namespace linkwart::test {

Dialoge::Dialoge() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        for (QWidget* fenster : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(fenster);
            if (box == nullptr || !box->isVisible()) {
                continue;
            }
            // The box is recorded before the click, since the click closes it and may let its
            // owner destroy it.
            Gesehen.push_back({box->icon(), box->windowTitle(), box->text(), box->textFormat(),
                               box->windowModality() != Qt::NonModal});
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        }
    });
    timer_.start(10);
}

bool WarteBis(const std::function<bool()>& bedingung, std::chrono::milliseconds frist) {
    QElapsedTimer uhr;
    uhr.start();
    QTimer wecker;  // wakes the loop to look at the condition again
    // WaitForMoreEvents blocks while nothing is pending. This tick bounds each block to about 5
    // ms, so neither the condition nor the deadline goes unnoticed on a quiet loop.
    wecker.start(5);
    while (!bedingung()) {
        if (uhr.elapsed() >= frist.count()) {
            return bedingung();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void Warte(std::chrono::milliseconds dauer) {
    // The condition never holds, so the loop serves events for the whole duration.
    WarteBis([] { return false; }, dauer);
}

void Tippe(QLineEdit* feld, const QString& text) {
    feld->setFocus();
    feld->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(feld, Qt::Key_Backspace);
    } else {
        QTest::keyClicks(feld, text);
    }
}

// A failed ASSERT leaves only this function; the calling test goes on unless it checks for the
// failure itself.
void WaehleRate(TForm1& form, const QString& rate) {
    const int index = form.cbBaud->findText(rate);
    ASSERT_GE(index, 0) << rate.toStdString();
    form.cbBaud->showPopup();
    QAbstractItemView* liste = form.cbBaud->view();
    ASSERT_TRUE(WarteBis([liste] { return liste->isVisible(); }));
    const QModelIndex eintrag = liste->model()->index(index, 0);
    // An entry outside the visible part of the list has no clickable place in the viewport, so it
    // is scrolled in before its rectangle is taken.
    liste->scrollTo(eintrag);
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualRect(eintrag).center());
    ASSERT_TRUE(WarteBis([liste] { return !liste->isVisible(); }));
    ASSERT_EQ(form.cbBaud->currentText(), rate);
}

void FormTest::SetUp() {
    // Each test starts as on a first run: no device, rate or address kept.
    QSettings(QSettings::UserScope, QStringLiteral("Linkwart"), QStringLiteral("Linkwart3")).clear();
    Quellen[0].environment = Line1.Device();
    Quellen[1].environment = Line2.Device();
}

void FormTest::OeffneFenster() {
    // The watcher starts before the window is built, so that a modal box shown during construction
    // is answered too and does not block the test.
    Boxen = std::make_unique<Dialoge>();
    Form = std::make_unique<TForm1>(Quellen);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
}

// The window goes first, while the lines and the box watcher, members of the fixture, still exist.
void FormTest::TearDown() { Form.reset(); }

}  // namespace linkwart::test
