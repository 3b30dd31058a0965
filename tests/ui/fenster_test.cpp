// The window as a desktop program: the port chooser and what it remembers,
// the status line, messages that say why, keys, and a layout that fits.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QSettings>
#include <QTemporaryFile>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <thread>

#include "FormHelfer.h"
#include "Ganz.h"
#include "Geraeteliste.h"
#include "Portspeicher.h"

namespace linkwart::test {
namespace {

QString Gespeichert(int nr) {
    return QSettings(QSettings::UserScope, "Linkwart", "Linkwart3")
        .value(QStringLiteral("Com%1/Geraet").arg(nr))
        .toString();
}

// The ports as an installed program finds them: no variables, the devices
// the user chose earlier (here: the test's own lines).
class PortwahlTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        QSettings(QSettings::UserScope, "Linkwart", "Linkwart3").clear();
        SpeichereGewaehltesGeraet(1, QString::fromStdString(Line1.Device()));
        SpeichereGewaehltesGeraet(2, QString::fromStdString(Line2.Device()));
        // Without them the ports would fall back to /dev/ttyS0 and /dev/ttyS1.
        ASSERT_EQ(Gespeichert(1).toStdString(), Line1.Device());
        ASSERT_EQ(Gespeichert(2).toStdString(), Line2.Device());
        Quellen = {};  // the window loads them itself
    }
    void TearDown() override {
        FormTest::TearDown();
        QSettings(QSettings::UserScope, "Linkwart", "Linkwart3").clear();
    }

    void Tippe(const std::string& geraet) {
        Form->cbGeraet->setFocus();
        Form->cbGeraet->lineEdit()->selectAll();
        QTest::keyClicks(Form->cbGeraet->lineEdit(), QString::fromStdString(geraet));
        QTest::keyClick(Form->cbGeraet->lineEdit(), Qt::Key_Return);
    }

    std::string Status() const { return Form->lStatus->text().toStdString(); }
};

TEST_F(PortwahlTest, OpensTheSavedChoiceAndRemembersATypedOne) {
    OeffneFenster();
    EXPECT_TRUE(Boxen->Gesehen.empty());
    EXPECT_EQ(Status(), "Com1: " + Line1.Device() + " – offen");
    EXPECT_TRUE(Form->cbGeraet->isEnabled());
    EXPECT_EQ(Form->cbGeraet->currentText().toStdString(), Line1.Device());

    const UniqueLine line3;
    Tippe(line3.Device());
    EXPECT_EQ(Status(), "Com1: " + line3.Device() + " – offen");
    ASSERT_EQ(Gespeichert(1).toStdString(), line3.Device());

    QTest::mouseClick(Form->rbCom2, Qt::LeftButton);
    EXPECT_EQ(Status(), "Com2: " + Line2.Device() + " – offen");
    EXPECT_EQ(Form->cbGeraet->currentText().toStdString(), Line2.Device());
    EXPECT_TRUE(Boxen->Gesehen.empty());

    // The next start uses the remembered device.
    Form.reset();
    OeffneFenster();
    EXPECT_EQ(Status(), "Com1: " + line3.Device() + " – offen");
}

// The list holds the lines in /dev/shm; a pick from it opens that device
// for the selected port.
// A FIFO where the settings file belongs holds nothing up: the program
// starts without what it would have remembered.
TEST_F(PortwahlTest, ASettingsFileThatIsAFifoHoldsNothingUp) {
    const std::string pfad = QSettings(QSettings::UserScope, "Linkwart", "Linkwart3").fileName().toStdString();
    ASSERT_EQ(std::rename(pfad.c_str(), (pfad + ".weg").c_str()), 0);
    ASSERT_EQ(mkfifo(pfad.c_str(), 0600), 0);
    auto fertig = std::make_shared<std::atomic<bool>>(false);
    std::thread([fertig] {
        TPortQuellen quellen;
        LadeGewaehlteGeraete(quellen);
        SpeichereGewaehltesGeraet(2, QString::fromStdString("sim:anders"));
        fertig->store(true);
    }).detach();
    for (int i = 0; i < 500 && !fertig->load(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(fertig->load());
    if (!fertig->load()) {
        close(open(pfad.c_str(), O_WRONLY | O_NONBLOCK));  // lets a reader that hangs see the end
    }
    unlink(pfad.c_str());
    ASSERT_EQ(std::rename((pfad + ".weg").c_str(), pfad.c_str()), 0);
}

TEST_F(PortwahlTest, PicksAVirtualLineFromTheList) {
    OeffneFenster();
    QTest::mouseClick(Form->rbCom2, Qt::LeftButton);
    Form->cbGeraet->showPopup();
    QAbstractItemView* liste = Form->cbGeraet->view();
    ASSERT_TRUE(WarteBis([liste] { return liste->isVisible(); }));
    const int index = Form->cbGeraet->findData(QString::fromStdString(Line1.Device()));
    ASSERT_GE(index, 0);
    EXPECT_EQ(Form->cbGeraet->itemText(index).toStdString(), Line1.Device() + " (virtuelle Leitung)");
    const QModelIndex eintrag = liste->model()->index(index, 0);
    liste->scrollTo(eintrag);
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualRect(eintrag).center());
    ASSERT_TRUE(WarteBis([liste] { return !liste->isVisible(); }));
    EXPECT_EQ(Status(), "Com2: " + Line1.Device() + " – offen");
    EXPECT_EQ(Gespeichert(2).toStdString(), Line1.Device());
    EXPECT_EQ(Gespeichert(1).toStdString(), Line1.Device());
}

// "Kollisionen vermeiden" is on until the user turns it off, and stays as
// the user left it at the next start.
TEST_F(PortwahlTest, TheCollisionSettingIsOnByDefaultAndRemembered) {
    OeffneFenster();
    EXPECT_TRUE(Form->cbVermeiden->isChecked());
    QTest::mouseClick(Form->cbVermeiden, Qt::LeftButton);
    EXPECT_FALSE(Form->cbVermeiden->isChecked());
    Form.reset();
    OeffneFenster();
    EXPECT_FALSE(Form->cbVermeiden->isChecked());
    QTest::mouseClick(Form->cbVermeiden, Qt::LeftButton);
    Form.reset();
    OeffneFenster();
    EXPECT_TRUE(Form->cbVermeiden->isChecked());
}

// A device that cannot be opened: the message in two lines, the status line
// says why, and "sende Text" says that no port is open instead of sending.
TEST_F(PortwahlTest, AFailedOpeningIsExplainedAndNothingIsSent) {
    OeffneFenster();
    Tippe("/nonexistent/linkwart-ui-x");
    ASSERT_TRUE(WarteBis([this] { return Boxen->Gesehen.size() == 1; }));
    Warte(100ms);
    ASSERT_EQ(Boxen->Gesehen.size(), 1u);
    EXPECT_EQ(Boxen->Gesehen[0].Text, "Fehler: 2\n/nonexistent/linkwart-ui-x: Gerät nicht vorhanden");
    EXPECT_EQ(Status(), "Com1: /nonexistent/linkwart-ui-x – nicht offen: Gerät nicht vorhanden (Fehler 2)");

    QTest::mouseClick(Form->bSende, Qt::LeftButton);
    ASSERT_TRUE(WarteBis([this] { return Boxen->Gesehen.size() == 2; }));
    EXPECT_EQ(Boxen->Gesehen[1].Text,
              "Kein Port offen: Com1 (/nonexistent/linkwart-ui-x) ist nicht geöffnet, es wird nichts gesendet.\n"
              "Bitte unter „Einstellungen“ ein anderes Gerät wählen.");
    Warte(200ms);
    EXPECT_EQ(Form->lAktiv->text(), QString(18, ' '));

    // A bare name means a device in /dev; the status line follows the new port.
    Tippe(Line2.Device());
    EXPECT_EQ(Status(), "Com1: " + Line2.Device() + " – offen");
    EXPECT_EQ(Form->cbGeraet->GeraetZu("ttyUSB7"), "/dev/ttyUSB7");
}

// A device named in the environment holds for this run: the chooser shows
// it and says why it cannot be changed.
TEST_F(FormTest, AVariableFixesThePortForThisRun) {
    OeffneFenster();
    EXPECT_FALSE(Form->cbGeraet->isEnabled());
    EXPECT_EQ(Form->cbGeraet->currentText().toStdString(), Line1.Device());
    EXPECT_EQ(Form->cbGeraet->toolTip(), "Für diesen Lauf festgelegt durch LINKWART_COM1");
    EXPECT_EQ(Form->lStatus->text().toStdString(), "Com1: " + Line1.Device() + " – offen");
}

// A port that stops answering later: the message and the status line say
// so, and "sende Text" no longer pretends to send.
TEST_F(FormTest, ALineFailureInUseIsExplained) {
    OeffneFenster();
    Form->Steuerung().LeitungGestoert(EIO);
    ASSERT_TRUE(WarteBis([this] { return Boxen->Gesehen.size() == 1; }));
    EXPECT_EQ(Boxen->Gesehen[0].Text.toStdString(),
              "Fehler: 5\n" + Line1.Device() +
                  ": Leitung gestört – die Datei der Leitung wurde geleert oder überschrieben; "
                  "bitte den Port neu wählen");
    EXPECT_EQ(Form->lStatus->text().toStdString(), "Com1: " + Line1.Device() +
                                                       " – Leitung gestört – die Datei der Leitung wurde geleert oder "
                                                       "überschrieben; bitte den Port neu wählen (Fehler 5)");
    QTest::mouseClick(Form->bSende, Qt::LeftButton);
    ASSERT_TRUE(WarteBis([this] { return Boxen->Gesehen.size() == 2; }));
    EXPECT_TRUE(Boxen->Gesehen[1].Text.startsWith("Kein Port offen: Com1"));
    // Opening the port again mends it.
    QTest::mouseClick(Form->rbCom2, Qt::LeftButton);
    QTest::mouseClick(Form->rbCom1, Qt::LeftButton);
    EXPECT_EQ(Form->lStatus->text().toStdString(), "Com1: " + Line1.Device() + " – offen");
    EXPECT_EQ(Boxen->Gesehen.size(), 2u);
}

// What the box says also goes to standard error, for a program started
// from a terminal or a desktop file's log.
TEST_F(FormTest, WritesTheMessageToStandardError) {
    Quellen[0].environment = "/nonexistent/linkwart-ui-stderr";
    QTemporaryFile datei;
    ASSERT_TRUE(datei.open());
    std::fflush(stderr);
    const int alt = dup(STDERR_FILENO);
    dup2(datei.handle(), STDERR_FILENO);
    OeffneFenster();
    std::fflush(stderr);
    dup2(alt, STDERR_FILENO);
    close(alt);
    datei.seek(0);
    EXPECT_TRUE(QString::fromUtf8(datei.readAll())
                    .contains("Fehler: 2\n/nonexistent/linkwart-ui-stderr: Gerät nicht vorhanden\n"));
}

// Return on a focused button presses it; Ctrl+Return in the sender memo
// sends and adds no line break; Return there still does.
TEST_F(FormTest, KeysPressButtonsAndSend) {
    OeffneFenster();
    Form->ZeigeEmpfang(Empfangen("x"));
    Form->bLoesche->setFocus();
    QTest::keyClick(Form->bLoesche, Qt::Key_Return);
    EXPECT_EQ(Form->mEmpf->Text(), "");

    const QString text = Form->mSend->toPlainText();
    Form->mSend->setFocus();
    QTest::keyClick(Form->mSend, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(WarteBis([this] { return Form->lAktiv->text() == "aktiv"; }));
    EXPECT_EQ(Form->mSend->toPlainText(), text);
    Form->bStop->setFocus();
    QTest::keyClick(Form->bStop, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(WarteBis([this] { return Form->lAktiv->text().isEmpty(); }));

    QTest::keyClick(Form->mSend, Qt::Key_Return);
    EXPECT_EQ(Form->mSend->toPlainText().size(), text.size() + 1);
    EXPECT_TRUE(Boxen->Gesehen.empty());
}

// Received control bytes show as pictures: the pixels of NUL and ESC differ
// from each other and from a code point that no font has.
TEST_F(FormTest, ControlBytesAreDrawnVisibly) {
    OeffneFenster();
    const auto bild = [this](const QString& zeichen) {
        Form->mEmpf->Leeren();
        Form->mEmpf->Anhaengen(zeichen);
        QCoreApplication::processEvents();
        return Form->mEmpf->viewport()->grab().toImage();
    };
    const QImage leer = bild(QString());
    const QImage nul = bild(QString(QChar(0x2400)));
    const QImage esc = bild(QString(QChar(0x241B)));
    const QImage fehlt = bild(QString(QChar(0x0378)));  // unassigned
    EXPECT_NE(nul, leer);
    EXPECT_NE(nul, esc);
    EXPECT_NE(nul, fehlt);
    EXPECT_NE(esc, fehlt);
    // Readable: a picture's ink stands at least as tall as a capital letter
    // of the text around it (FreeSans draws them small at the text's size).
    const auto tinte = [&leer](const QImage& b) {
        int oben = b.height(), unten = -1;
        for (int y = 0; y < b.height(); ++y) {
            for (int x = 0; x < b.width(); ++x) {
                if (b.pixel(x, y) != leer.pixel(x, y) && qGray(b.pixel(x, y)) < 128) {
                    oben = std::min(oben, y);
                    unten = std::max(unten, y);
                }
            }
        }
        return unten - oben + 1;
    };
    const int gross = tinte(bild(QStringLiteral("N")));
    for (const char16_t c : {u'\u2400', u'\u241B', u'\u240A', u'\u2421'}) {
        EXPECT_GE(tinte(bild(QString(QChar(c)))), gross) << std::hex << int(c);
    }
    Form->mEmpf->Leeren();
    Form->ZeigeEmpfang(Empfangen(std::string(1, '\0')));
    EXPECT_EQ(Form->mEmpf->Text(), QString(QChar(0x2400)));
}

}  // namespace
}  // namespace linkwart::test
