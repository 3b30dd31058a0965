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
        {"gbSend", "Form1", {8, 100, 665, 129}, "Sender"},
        {"bSende", "gbSend", {16, 24, 75, 25}, "sende Text"},
        {"lAktiv", "gbSend", {18, 61, 72, 19}, QString(18, ' ')},
        {"bStop", "gbSend", {16, 88, 75, 25}, "breche ab"},
        {"mSend", "gbSend", {104, 24, 545, 89}, kErsteZeile + "\n" + kZweiteZeile + "\n"},
        {"gbEmpf", "Form1", {8, 236, 665, 129}, "Empfaenger"},
        {"bLoesche", "gbEmpf", {16, 24, 75, 25}, "loesche Text"},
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
        // frame or the radio button's circle.
        const QFontMetrics schrift(w->font());
        const int breite = schrift.horizontalAdvance(w == Form->lAktiv ? QStringLiteral("aktiv") : Inhalt(w));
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
    const QStringList soll = {"mEmpf", "bLoesche", "bSende", "mSend", "bStop", "rbCom1", "cbVermeiden", "eEAdr", "cbBaud", "eZAdr"};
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

// A rate is read when the box loses focus, so the click on "sende Text"
// reads it twice: once leaving the box, once to send.
std::vector<QString> Zweimal(const QString& meldung) { return {meldung, meldung}; }

const QString kRateText = QStringLiteral(" ist nicht verwendbar. Erlaubt sind 1 bis 1999 Baud.");

INSTANTIATE_TEST_SUITE_P(
    Tabelle, FehleingabeTest,
    ::testing::Values(
        Fehleingabe{
            "EmptyOwnAddress", "eEAdr", "", Aktion::Tippen, {"eigene Adresse: '' ist kein gültiger Integerwert."}},
        Fehleingabe{
            "EmptyOwnAddressThenSend",
            "eEAdr",
            "",
            Aktion::Senden,
            {"eigene Adresse: '' ist kein gültiger Integerwert.", "eigene Adresse: '' ist kein gültiger Integerwert."}},
        // The destination is read only while a sender runs, or to send.
        Fehleingabe{"EmptyDestination", "eZAdr", "", Aktion::Tippen, {}},
        Fehleingabe{"EmptyDestinationThenSend",
                    "eZAdr",
                    "",
                    Aktion::Senden,
                    {"Ziel-Adresse: '' ist kein gültiger Integerwert."}},
        Fehleingabe{"LettersInRate", "cbBaud", "abc", Aktion::Senden,
                    Zweimal("Baud: 'abc' ist kein gültiger Integerwert.")},
        Fehleingabe{"MarkupInRate", "cbBaud", "<b>9</b>", Aktion::Senden,
                    Zweimal("Baud: '<b>9</b>' ist kein gültiger Integerwert.")},
        Fehleingabe{
            "LettersInRateThenEnter", "cbBaud", "abc", Aktion::Enter, {"Baud: 'abc' ist kein gültiger Integerwert."}},
        Fehleingabe{"Rate2000ThenEnter", "cbBaud", "2000", Aktion::Enter, {"Die Baudrate 2000" + kRateText}},
        Fehleingabe{"RateZero", "cbBaud", "0", Aktion::Senden, Zweimal("Die Baudrate 0" + kRateText)},
        Fehleingabe{"RateNegative", "cbBaud", "-5", Aktion::Senden, Zweimal("Die Baudrate -5" + kRateText)},
        Fehleingabe{"Rate2000", "cbBaud", "2000", Aktion::Senden, Zweimal("Die Baudrate 2000" + kRateText)},
        Fehleingabe{"RateLargest", "cbBaud", "2147483647", Aktion::Senden,
                    Zweimal("Die Baudrate 2147483647" + kRateText)},
        Fehleingabe{"RateBeyond32Bits", "cbBaud", "4294967396", Aktion::Senden,
                    Zweimal("Baud: '4294967396' ist kein gültiger Integerwert.")},
        Fehleingabe{"RateHex", "cbBaud", "0x64", Aktion::Senden,
                    Zweimal("Baud: '0x64' ist kein gültiger Integerwert.")},
        Fehleingabe{"RateHexDollar", "cbBaud", "$64", Aktion::Senden,
                    Zweimal("Baud: '$64' ist kein gültiger Integerwert.")},
        Fehleingabe{"RateSignOnly", "cbBaud", "+", Aktion::Senden, Zweimal("Baud: '+' ist kein gültiger Integerwert.")},
        Fehleingabe{
            "BlankOwnAddress", "eEAdr", " ", Aktion::Tippen, {"eigene Adresse: ' ' ist kein gültiger Integerwert."}},
        // Typed key by key: "1" and "1 " are numbers, only the whole is not.
        Fehleingabe{"DigitsSplitByBlank",
                    "eEAdr",
                    "1 2",
                    Aktion::Tippen,
                    {"eigene Adresse: '1 2' ist kein gültiger Integerwert."}},
        Fehleingabe{"OwnAddressBeyond32Bits",
                    "eEAdr",
                    "4294967299",
                    Aktion::Tippen,
                    {"eigene Adresse: '4294967299' ist kein gültiger Integerwert."}},
        Fehleingabe{
            "DestinationHex", "eZAdr", "$3", Aktion::Senden, {"Ziel-Adresse: '$3' ist kein gültiger Integerwert."}}),
    [](const ::testing::TestParamInfo<Fehleingabe>& info) { return std::string(info.param.Name); });

TEST_P(FehleingabeTest, ShowsTheErrorBoxAndSendsNothing) {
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
        EXPECT_EQ(box.Symbol, QMessageBox::Critical);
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
        Form->ZeigeEmpfang(frame);
    }
    EXPECT_EQ(Form->mEmpf->toPlainText(), QString::fromUtf8("<b>\nÄ~€\u2401"));
    EXPECT_EQ(Form->mEmpf->document()->blockCount(), 2);

    const QString gesendet = Form->mSend->toPlainText();
    QTest::mouseClick(Form->bLoesche, Qt::LeftButton);
    EXPECT_EQ(Form->mEmpf->toPlainText(), "");
    EXPECT_EQ(Form->mSend->toPlainText(), gesendet);
    Form->ZeigeEmpfang("x");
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
            Form->ZeigeEmpfang(i % 20 == 19 ? "\r" : "x");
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

// A start the window hears of while its station runs no sender (as a late
// notification would bring it): "aktiv" shows, and stop, rate and address
// changes reach no sender and raise nothing (checked by the address
// sanitizer build).
TEST_F(FormTest, LateStartOfAnOlderSenderAddressesNoFreedSender) {
    OeffneFenster();
    QTest::mouseClick(Form->bStop, Qt::LeftButton);  // nothing runs: nothing happens
    Form->mSend->clear();
    QTest::mouseClick(Form->bSende, Qt::LeftButton);  // an empty text: start, end, gone
    ASSERT_TRUE(WarteBis([this] { return Form->lAktiv->text().isEmpty(); }));  // blanks until the start

    Form->SenderAktiv();
    EXPECT_EQ(Form->lAktiv->text(), "aktiv");
    QTest::mouseClick(Form->bStop, Qt::LeftButton);
    WaehleRate(*Form, "500");
    Tippe(Form->eEAdr, "4");
    Tippe(Form->eZAdr, "5");
    EXPECT_TRUE(Boxen->Gesehen.empty());
    EXPECT_EQ(Form->lAktiv->text(), "aktiv");
}

}  // namespace
}  // namespace linkwart::test
