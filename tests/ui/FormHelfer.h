#pragma once

#include "Empfangen.h"
#include "LineName.h"
#include "uLinkwart3.h"

#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace linkwart::test {

using namespace std::chrono_literals;

// What a message box showed.
struct Meldung {
    QMessageBox::Icon Symbol;
    QString Titel;
    QString Text;
    Qt::TextFormat Format;
    bool Modal;
};

// Answers every message box that appears by clicking its OK button, as a
// user would, and keeps what the box showed. Modal boxes run their own event
// loop, in which this watcher's timer keeps firing.
class Dialoge {
public:
    Dialoge();
    std::vector<Meldung> Gesehen;

private:
    QTimer timer_;
};

// Runs the event loop until `bedingung` holds or `frist` has passed. Unlike
// QTest::qWait it never sleeps with events pending: a worker waiting for its
// notification is served at once, as in the program's own loop (at rate 1000
// the receiver has 3 ms for it).
bool WarteBis(const std::function<bool()>& bedingung, std::chrono::milliseconds frist = 5s);
void Warte(std::chrono::milliseconds dauer);

// Replaces a field's text by typing: select all, then the keys (an empty
// text is one Backspace).
void Tippe(QLineEdit* feld, const QString& text);

// Picks `rate` from the open list of the rate box with the mouse.
void WaehleRate(TForm1& form, const QString& rate);

// A window on lines of its own: port 1 is a fresh virtual line, port 2
// another one, both as if named in the environment (Quellen, which a test
// may change before it opens the window). The stragglers of a closed window must have ended by the end
// of each test.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates and shows the window; the message boxes it shows are answered.
    void OeffneFenster();

    UniqueLine Line1;
    UniqueLine Line2;
    TPortQuellen Quellen;
    std::unique_ptr<Dialoge> Boxen;
    std::unique_ptr<TForm1> Form;
};

}  // namespace linkwart::test
