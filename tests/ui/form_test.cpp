// The window driven headless through its real widgets, without timing on
// the line.
#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <chrono>

#include "FormHelfer.h"
#include "Zeichensatz.h"

namespace linkwart::test {
namespace {

const QString kErsteZeile = QStringLiteral("We arrived here at nine o'clock this morning. All well. Thank ");
const QString kZweiteZeile = QStringLiteral("God, the cable is laid, and is in perfect working order.");

struct Steuerelement {
    const char* Name;
    const char* Eltern;
    QRect Lage;
    QString Inhalt;  // caption, title or text
};

QString Inhalt(QWidget* w) {
    if (auto* box = qobject_cast<QGroupBox*>(w)) return box->title();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* knopf = qobject_cast<QAbstractButton*>(w)) return knopf->text();
    if (auto* feld = qobject_cast<QLineEdit*>(w)) return feld->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return memo->toPlainText();
    if (auto* liste = qobject_cast<QComboBox*>(w)) return liste->currentText();
    return {};
}

TEST_F(FormTest, StartsWithTheControlsDefaultsAndOrderOfTheLayout) {
    OeffneFenster();
    const std::vector<Steuerelement> tabelle = {
        {"gbSettings", "Form1", {8, 8, 665, 85}, "Einstellungen"},
        {"lBaud", "gbSettings", {15, 27, 28, 14}, "Baud"},  // 25 would cut the "d"
        {"cbBaud", "gbSettings", {48, 24, 49, 21}, "100"},
        {"rbCom1", "gbSettings", {116, 24, 49, 17}, "Com1"},
        {"rbCom2", "gbSettings", {168, 24, 57, 17}, "Com2"},
        {"lEAdr", "gbSettings", {420, 28, 77, 14}, "eigene Adresse"},
        {"eEAdr", "gbSettings", {501, 24, 25, 21}, "3"},
        {"lZAdr", "gbSettings", {543, 28, 63, 14}, "Ziel-Adresse"},
        {"eZAdr", "Form1", {624, 32, 25, 21}, "3"},
        {"cbVermeiden", "gbSettings", {15, 54, 160, 17}, "Kollisionen vermeiden"},
        {"lBitzeit", "gbSettings", {184, 56, 228, 14}, "10 ms je Bit"},
        {"gbSend", "Form1", {8, 100, 665, 129}, "Sender"},
        {"bSende", "gbSend", {16, 24, 75, 25}, "sende Text"},
        {"lAktiv", "gbSend", {18, 61, 72, 19}, QString(18, ' ')},
        {"bStop", "gbSend", {16, 88, 75, 25}, "breche ab"},
        {"mSend", "gbSend", {104, 24, 545, 89}, kErsteZeile + "\n" + kZweiteZeile + "\n"},
        {"gbEmpf", "Form1", {8, 236, 665, 129}, "Empfaenger"},
        {"bLoesche", "gbEmpf", {16, 24, 75, 25}, "loesche Text"},
        {"bSpeichern", "gbEmpf", {16, 56, 75, 24}, "speichern…"},
        {"mEmpf", "gbEmpf", {104, 24, 545, 89}, ""},
    };
    EXPECT_EQ(Form->objectName(), "Form1");
    EXPECT_EQ(Form->windowTitle(), "Linkwart 3 mit 20-Bit-Rahmen");
    for (const Steuerelement& soll : tabelle) {
        SCOPED_TRACE(soll.Name);
        auto* w = Form->findChild<QWidget*>(soll.Name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget()->objectName(), soll.Eltern);
        EXPECT_EQ(w->geometry(), soll.Lage);
        EXPECT_EQ(Inhalt(w), soll.Inhalt);
        // No caption is cut: the text fits its control, with room for the
        // frame or the radio button's circle; "aktiv" with the most texts
        // waiting, and the longest bit time with a rate that rounds.
        const QFontMetrics schrift(w->font());
        const QString text = w == Form->lAktiv     ? QStringLiteral("aktiv +16")
                             : w == Form->lBitzeit ? QStringLiteral("100 ms je Bit = 1000 Baud")
                                                   : Inhalt(w);
        const int breite = schrift.horizontalAdvance(text);
        if (qobject_cast<QLabel*>(w) != nullptr) {
            EXPECT_LE(breite, w->width());
            EXPECT_LE(schrift.height(), w->height());
        } else if (qobject_cast<QAbstractButton*>(w) != nullptr) {
            EXPECT_LE(breite + (qobject_cast<QRadioButton*>(w) != nullptr ? 20 : 8), w->width());
        }
    }
    EXPECT_TRUE(Form->rbCom1->isChecked());
    EXPECT_FALSE(Form->rbCom2->isChecked());
    QStringList raten;
    for (int i = 0; i < Form->cbBaud->count(); ++i) {
        raten << Form->cbBaud->itemText(i);
    }
    EXPECT_EQ(raten.join(' '), "1000 500 333 250 200 167 125 100 63 50 20 10");
    EXPECT_TRUE(Form->cbBaud->isEditable());
    // The destination field lies over the settings area, in plain sight.
    EXPECT_EQ(Form->childAt(Form->eZAdr->geometry().center()), Form->eZAdr);
    EXPECT_EQ(Form->lAktiv->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(Form->lAktiv->font().bold());
    EXPECT_TRUE(Boxen->Gesehen.empty()) << "port 1 opened without a message";

    // Tab order: group boxes in the order received, sender, settings, then
    // the destination field; inside each its own order.
    const QStringList soll = {"mEmpf", "bLoesche", "bSpeichern", "bSende", "mSend", "bStop", "rbCom1", "cbVermeiden", "eEAdr", "cbBaud", "eZAdr"};
    QStringList reihe;
    Form->mEmpf->setFocus();
    ASSERT_TRUE(WarteBis([this] { return Form->mEmpf->hasFocus(); }));
    for (int i = 0; i < soll.size(); ++i) {
        QWidget* fokus = QApplication::focusWidget();
        while (fokus != nullptr && !soll.contains(fokus->objectName())) {
            fokus = fokus->parentWidget();  // the line edit inside the rate box
        }
        reihe << (fokus != nullptr ? fokus->objectName() : QStringLiteral("?"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(reihe, soll);
}

// The text as the line carries it: the two lines with their line breaks.
TEST_F(FormTest, SendsTheSampleTextAs122Bytes) {
    OeffneFenster();
    const std::string zeilen = TextFuerLeitung(Form->mSend->toPlainText());
    EXPECT_EQ(zeilen, (kErsteZeile + "\r\n" + kZweiteZeile + "\r\n").toStdString());
    EXPECT_EQ(zeilen.size(), 122u);
}

enum class Aktion { Tippen, Enter, Senden };

struct Fehleingabe {
    const char* Name;
    const char* Feld;  // eEAdr, eZAdr or cbBaud
    QString Eingabe;
    Aktion Dann;
    std::vector<QString> Meldungen;
};

void PrintTo(const Fehleingabe& fall, std::ostream* os) { *os << fall.Name; }

class FehleingabeTest : public FormTest, public ::testing::WithParamInterface<Fehleingabe> {};

const QString kAdressen = QStringLiteral("“ ist keine Zahl von 0 bis 15.");
const QString kRaten = QStringLiteral("“ ist keine Zahl von 1 bis 1999.");

// The rules are the controller's (steuerung_test); these rows check that
// each field's typing, Enter and leaving reach it, and how a message shows.
INSTANTIATE_TEST_SUITE_P(
    Tabelle, FehleingabeTest,
    ::testing::Values(
        Fehleingabe{"EmptyOwnAddressWhileTyping", "eEAdr", "", Aktion::Tippen, {}},
        Fehleingabe{"EmptyOwnAddressThenEnter", "eEAdr", "", Aktion::Enter, {"eigene Adresse: „" + kAdressen}},
        Fehleingabe{"OwnAddress16ThenSend", "eEAdr", "16", Aktion::Senden, {"eigene Adresse: „16" + kAdressen}},
        Fehleingabe{"EmptyDestinationWhileTyping", "eZAdr", "", Aktion::Tippen, {}},
        Fehleingabe{"DestinationHexThenSend", "eZAdr", "$3", Aktion::Senden, {"Ziel-Adresse: „$3" + kAdressen}},
        Fehleingabe{"LettersInRateWhileTyping", "cbBaud", "abc", Aktion::Tippen, {}},
        Fehleingabe{"LettersInRateThenEnter", "cbBaud", "abc", Aktion::Enter, {"Baud: „abc" + kRaten}},
        Fehleingabe{"MarkupInRateThenSend", "cbBaud", "<b>9</b>", Aktion::Senden, {"Baud: „<b>9</b>" + kRaten}}),
    [](const ::testing::TestParamInfo<Fehleingabe>& info) { return std::string(info.param.Name); });

TEST_P(FehleingabeTest, ExplainsOnLeavingAndSendsNothing) {
    const Fehleingabe& fall = GetParam();
    OeffneFenster();
    auto* feld = Form->findChild<QWidget*>(fall.Feld);
    auto* zeile = qobject_cast<QLineEdit*>(feld);
    Tippe(zeile != nullptr ? zeile : Form->cbBaud->lineEdit(), fall.Eingabe);
    if (fall.Dann == Aktion::Senden) {
        QTest::mouseClick(Form->bSende, Qt::LeftButton);
    } else if (fall.Dann == Aktion::Enter) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    Warte(200ms);  // a sender, had one started, would have shown "aktiv" by now

    ASSERT_EQ(Boxen->Gesehen.size(), fall.Meldungen.size());
    for (std::size_t i = 0; i < fall.Meldungen.size(); ++i) {
        const Meldung& box = Boxen->Gesehen[i];
        EXPECT_EQ(box.Text, fall.Meldungen[i]);
        EXPECT_EQ(box.Titel, "Linkwart3");
        EXPECT_EQ(box.Format, Qt::PlainText);
        EXPECT_TRUE(box.Modal);
    }
    EXPECT_EQ(Form->lAktiv->text(), QString(18, ' '));
}

// Rate and addresses are kept per port, as the device is: switching ports
// brings each port's own back, and so does the next start.
TEST_F(FormTest, RateAndAddressesComeBackWithTheirPort) {
    OeffneFenster();
    Tippe(Form->eEAdr, "5");
    Tippe(Form->eZAdr, "7");
    Tippe(Form->cbBaud->lineEdit(), "50");
    QTest::keyClick(Form->cbBaud->lineEdit(), Qt::Key_Return);
    QTest::mouseClick(Form->rbCom2, Qt::LeftButton);
    Tippe(Form->eEAdr, "9");
    Tippe(Form->cbBaud->lineEdit(), "200");
    QTest::keyClick(Form->cbBaud->lineEdit(), Qt::Key_Return);
    QTest::mouseClick(Form->rbCom1, Qt::LeftButton);
    const auto felder = [this] {
        return QStringList{Form->eEAdr->text(), Form->eZAdr->text(), Form->cbBaud->currentText()};
    };
    EXPECT_EQ(felder(), (QStringList{"5", "7", "50"}));
    QTest::mouseClick(Form->rbCom2, Qt::LeftButton);
    EXPECT_EQ(felder(), (QStringList{"9", "7", "200"}));

    Form.reset();
    OeffneFenster();
    EXPECT_EQ(felder(), (QStringList{"5", "7", "50"}));
    EXPECT_TRUE(Boxen->Gesehen.empty());
}

// Port changes run only when the selection moves, and open the device of
// the port selected then.
TEST_F(FormTest, PortSwitchReopensTheDriverAndReportsFailures) {
    Quellen[1].environment = "/nonexistent/linkwart-ui-com2";
    OeffneFenster();

    QTest::mouseClick(Form->rbCom1, Qt::LeftButton);  // already selected: nothing happens
    Warte(50ms);
    EXPECT_TRUE(Boxen->Gesehen.empty());

    QTest::mouseClick(Form->rbCom2, Qt::LeftButton);
    ASSERT_TRUE(WarteBis([this] { return Boxen->Gesehen.size() == 1; }));
    EXPECT_TRUE(Form->rbCom2->isChecked());
    QTest::mouseClick(Form->rbCom1, Qt::LeftButton);
    EXPECT_EQ(Form->lStatus->text().toStdString(), "Com1: " + Line1.Device() + " – offen");
    Warte(50ms);
    ASSERT_EQ(Boxen->Gesehen.size(), 1u);

    EXPECT_EQ(Boxen->Gesehen[0].Text, "Fehler: 2\n/nonexistent/linkwart-ui-com2: Gerät nicht vorhanden");
    for (const Meldung& box : Boxen->Gesehen) {
        EXPECT_EQ(box.Symbol, QMessageBox::NoIcon);
        EXPECT_EQ(box.Titel, "Linkwart3");
        EXPECT_EQ(box.Format, Qt::PlainText);
        EXPECT_TRUE(box.Modal);
    }
}

TEST_F(FormTest, StartsWithoutPort1AfterShowingTheDriversMessage) {
    Quellen[0].environment = "/nonexistent/linkwart-ui-com1";
    OeffneFenster();
    ASSERT_EQ(Boxen->Gesehen.size(), 1u);
    EXPECT_EQ(Boxen->Gesehen[0].Text, "Fehler: 2\n/nonexistent/linkwart-ui-com1: Gerät nicht vorhanden");
}

// Frames reach the memo one at a time; a line break split across two frames
// is still one, markup stays text, and clearing affects only this memo.
TEST_F(FormTest, ShowsReceivedFramesAsPlainTextAndClears) {
    OeffneFenster();
    for (const char* frame : {"<", "b", ">", "\r", "\n", "\xC4", "~", "", "\x80", "\x01"}) {
        Form->ZeigeEmpfang(Empfangen(frame));
    }
    EXPECT_EQ(Form->mEmpf->toPlainText(), QString::fromUtf8("<b>\nÄ~€\u2401"));
    EXPECT_EQ(Form->mEmpf->document()->blockCount(), 2);

    const QString gesendet = Form->mSend->toPlainText();
    QTest::mouseClick(Form->bLoesche, Qt::LeftButton);
    EXPECT_EQ(Form->mEmpf->toPlainText(), "");
    EXPECT_EQ(Form->mSend->toPlainText(), gesendet);
    Form->ZeigeEmpfang(Empfangen("x"));
    EXPECT_EQ(Form->mEmpf->toPlainText(), "x");
}

// The received text grows at the end; the cost of one frame does not depend
// on what the memo already holds. The bound is loose: reading and writing
// back a megabyte per frame is a thousand times slower.
TEST_F(FormTest, AppendingAFrameCostsTheSameWhateverTheMemoHolds) {
    OeffneFenster();
    const auto proFrame = [this] {
        std::vector<std::chrono::nanoseconds> dauer;
        for (int i = 0; i < 101; ++i) {
            const auto start = std::chrono::steady_clock::now();
            Form->ZeigeEmpfang(Empfangen(i % 20 == 19 ? "\r" : "x"));
            dauer.push_back(std::chrono::steady_clock::now() - start);
        }
        std::nth_element(dauer.begin(), dauer.begin() + 50, dauer.end());
        return dauer[50];
    };
    const auto leer = proFrame();
    QString viel;
    for (int i = 0; i < 20000; ++i) {
        viel += kErsteZeile + "\n";
    }
    Form->mEmpf->setPlainText(viel);
    const auto voll = proFrame();
    EXPECT_LT(voll, 20 * leer + std::chrono::microseconds{200});
    EXPECT_TRUE(Form->mEmpf->toPlainText().endsWith(QString(19, 'x') + "\n" + QString(19, 'x') + "\n" + "x"));
}

}  // namespace
}  // namespace linkwart::test
