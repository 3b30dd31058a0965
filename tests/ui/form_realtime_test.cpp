// The window on a virtual line in real time: its own sender and receiver,
// and stations of the test on the same line. Short texts at the default rate
// 100: its 5 ms of tolerance per sample absorb the late wake-ups of a virtual
// machine, which at rate 250 already damage a character in thirty. A host
// that pauses the machine can still damage one, hence the label that gives
// these tests three tries.
#include <QTest>
#include <algorithm>
#include <thread>

#include "FormHelfer.h"
#include "Listener.h"
#include "Workers.h"

namespace linkwart::test {
namespace {

// A station of the test on `line`: sends `text` at `baud` and returns once
// the text is out, keeping the window's event loop running meanwhile.
void SendeVonStation(const UniqueLine& line, std::int32_t baud, std::uint8_t ziel, std::uint8_t quelle,
                     const std::string& text) {
    TNetzHW netz;
    netz.Oeffne(line.Device());
    const auto ende = StartSender(netz, text, baud, ziel, quelle);
    ASSERT_TRUE(WarteBis([&ende] { return ende->Ended(); }, 30s));
}

class FormRealtimeTest : public FormTest {
protected:
    // Picks `rate` from the list. The receiver is already waiting for a start
    // bit at the old rate and takes the new one after that frame: a short
    // pulse on the line gives it one (all zeros: for address 0, not shown).
    void StelleRateEin(const UniqueLine& line, const QString& rate) {
        WaehleRate(*Form, rate);
        GibPuls(line);
    }

    void GibPuls(const UniqueLine& line) {
        TNetzHW netz;
        netz.Oeffne(line.Device());
        netz.SetzeLeitung(true);
        std::this_thread::sleep_for(2ms);
        netz.SetzeLeitung(false);
        Warte(700ms);  // 22.5 bit times at rate 50
        ASSERT_EQ(Form->mEmpf->toPlainText(), "");
    }

    void Sende(const QString& text) {
        Form->mSend->setPlainText(text);
        QTest::mouseClick(Form->bSende, Qt::LeftButton);
    }

    ::testing::AssertionResult WarteAufText(const QString& text, std::chrono::milliseconds frist = 5s) {
        if (WarteBis([&] { return Form->mEmpf->toPlainText() == text; }, frist)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "received: \"" << Form->mEmpf->toPlainText().toStdString() << '"';
    }
};

TEST_F(FormRealtimeTest, ReceivesAtTheDefaultRateForAddress3AndForAll) {
    OeffneFenster();
    SendeVonStation(Line1, 100, 3, 7, "W");
    SendeVonStation(Line1, 100, 5, 7, "-");  // another station's: dropped
    SendeVonStation(Line1, 100, 15, 7, "!");
    EXPECT_TRUE(WarteAufText("W!"));
}

// The memo's text comes back unchanged, line breaks and code page included;
// "aktiv" shows while sending; "loesche Text" empties the memo for the next.
TEST_F(FormRealtimeTest, SendShowsTheTextBackWithAktivWhileSending) {
    OeffneFenster();
    const QString text = QString::fromUtf8("Hi\nÄ€\n");
    Sende(text);
    ASSERT_TRUE(WarteBis([this] { return Form->lAktiv->text() == "aktiv"; }));
    ASSERT_TRUE(WarteAufText(text));
    EXPECT_TRUE(WarteBis([this] { return Form->lAktiv->text().isEmpty(); }));

    QTest::mouseClick(Form->bLoesche, Qt::LeftButton);
    EXPECT_EQ(Form->mEmpf->toPlainText(), "");
    Sende("ok");
    EXPECT_TRUE(WarteAufText("ok"));
}

// "breche ab" ends the text going out after its character and drops those
// waiting, which never ran beside it; the line falls quiet.
TEST_F(FormRealtimeTest, StopEndsTheTextAfterItsCharacterAndDropsThoseWaiting) {
    struct Fall {
        QString rate;
        QString text;
        int wartend;  // texts of 'Z' behind it
        std::chrono::milliseconds frist;  // for the end, a character's time and more
        bool ganz;  // at the default rate: what arrived is the text's beginning, intact
    };
    const Fall faelle[] = {{"100", "abcdefghijklmnopqrstuvwxyz0123456789", 0, 5s, true},
                           {"1000", QString(60, 'a'), 2, 500ms, false}};
    OeffneFenster();
    TNetzHW beobachter;
    beobachter.Oeffne(Line1.Device());
    for (const Fall& fall : faelle) {
        SCOPED_TRACE("rate " + fall.rate.toStdString());
        QTest::mouseClick(Form->bLoesche, Qt::LeftButton);
        WaehleRate(*Form, fall.rate);
        Sende(fall.text);
        ASSERT_TRUE(WarteBis([this] { return Form->lAktiv->text() == "aktiv"; }));
        for (int i = 0; i < fall.wartend; ++i) {
            Sende(QString(60, 'Z'));
        }
        if (fall.wartend > 0) {
            EXPECT_EQ(Form->lAktiv->text(), QString("aktiv +%1").arg(fall.wartend));
        }
        ASSERT_TRUE(WarteBis([this] { return Form->mEmpf->toPlainText().size() >= 2; }));
        QTest::mouseClick(Form->bStop, Qt::LeftButton);
        ASSERT_TRUE(WarteBis([this] { return Form->lAktiv->text().isEmpty(); }, fall.frist));

        // Nothing more is shown, and the line stays at rest, meanwhile.
        EXPECT_FALSE(WarteBis([&beobachter] { return beobachter.LiesLeitung(); }, 400ms)) << "a sender goes on";
        const QString empfangen = Form->mEmpf->toPlainText();
        EXPECT_FALSE(empfangen.contains('Z'));
        if (fall.ganz) {
            EXPECT_TRUE(fall.text.startsWith(empfangen)) << empfangen.toStdString();
            EXPECT_LT(empfangen.size(), fall.text.size() - 4);
        }
        EXPECT_EQ(Form->lAktiv->text(), "");
    }
    EXPECT_TRUE(Boxen->Gesehen.empty());
}

// A rate typed into the box reaches the receiver as a picked one does, on
// Enter and when the box loses focus: each rate differs from the one before,
// so the window's own text arrives only if the receiver followed.
TEST_F(FormRealtimeTest, TypedRateReachesTheReceiverOnEnterAndOnLeavingTheBox) {
    OeffneFenster();
    struct Fall {
        QString rate;
        Qt::Key taste;
    };
    for (const Fall& fall : {Fall{"50", Qt::Key_Return}, Fall{"100", Qt::Key_Tab}}) {
        QTest::mouseClick(Form->bLoesche, Qt::LeftButton);
        Tippe(Form->cbBaud->lineEdit(), fall.rate);
        QTest::keyClick(Form->cbBaud->lineEdit(), fall.taste);
        GibPuls(Line1);
        Sende("x");
        EXPECT_TRUE(WarteAufText("x")) << "rate " << fall.rate.toStdString();
        EXPECT_EQ(Form->cbBaud->currentText(), fall.rate);
    }
    EXPECT_TRUE(Boxen->Gesehen.empty());
}

// An own address deleted by mistake leaves the previous one in force, and
// says nothing while the field is being typed into; the next number typed
// takes over.
TEST_F(FormRealtimeTest, OwnAddressStaysUntilANumberIsTyped) {
    OeffneFenster();
    Tippe(Form->eEAdr, "");
    EXPECT_TRUE(Boxen->Gesehen.empty());
    SendeVonStation(Line1, 100, 3, 7, "a");
    // The receiver decides 1.5 bit times before the sender is done; a
    // receiver the host held up longer would decide under the new address.
    ASSERT_TRUE(WarteAufText("a"));
    Tippe(Form->eEAdr, "5");
    SendeVonStation(Line1, 100, 3, 7, "b");
    SendeVonStation(Line1, 100, 5, 7, "c");
    EXPECT_TRUE(WarteAufText("ac"));
}

// Markup and terminal control sequences, typed and sent, come back as the
// characters they are; a byte 0 on the line does not cut the text.
TEST_F(FormRealtimeTest, TextThatLooksLikeMarkupOrControlTravelsAsItIs) {
    OeffneFenster();
    Sende(QString::fromUtf8("&lt;<b>\x1b["));
    EXPECT_TRUE(WarteAufText(QString::fromUtf8("&lt;<b>\u241B["), 10s));
    SendeVonStation(Line1, 100, 3, 7, std::string("\0z", 2));
    EXPECT_TRUE(WarteAufText(QString::fromUtf8("&lt;<b>\u241B[\u2400z")));
}

TEST_F(FormRealtimeTest, PortSwitchMovesTheStationToTheOtherLine) {
    OeffneFenster();
    QTest::mouseClick(Form->rbCom2, Qt::LeftButton);
    ASSERT_TRUE(WarteBis([this] { return Form->Station().HoertPort(); }));
    SendeVonStation(Line1, 100, 3, 7, "1");
    SendeVonStation(Line2, 100, 3, 7, "2");
    ASSERT_TRUE(WarteAufText("2"));
    Sende("e");  // its own text comes back on line 2 as well
    ASSERT_TRUE(WarteAufText("2e"));
    QTest::mouseClick(Form->rbCom1, Qt::LeftButton);
    ASSERT_TRUE(WarteBis([this] { return Form->Station().HoertPort(); }));
    SendeVonStation(Line1, 100, 3, 7, "1");
    EXPECT_TRUE(WarteAufText("2e1"));
    EXPECT_TRUE(Boxen->Gesehen.empty());
}

// Closing while a text goes out at rate 10 (2.4 s per frame) and the
// receiver samples: the window and its workers are gone within a second,
// and the line is at rest.
TEST_F(FormRealtimeTest, ClosingWhileSendingAndReceivingEndsWithinASecond) {
    OeffneFenster();
    WaehleRate(*Form, "10");
    QTest::mouseClick(Form->bSende, Qt::LeftButton);
    ASSERT_TRUE(WarteBis([this] { return Form->lAktiv->text() == "aktiv"; }));
    TNetzHW beobachter;
    beobachter.Oeffne(Line1.Device());
    ASSERT_TRUE(WarteBis([&beobachter] { return beobachter.LiesLeitung(); })) << "the sender inside a frame's 1";

    const auto start = std::chrono::steady_clock::now();
    Form.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_FALSE(beobachter.LiesLeitung());
}

// A rate picked and an address typed while a text goes out reach the
// running sender: the frames after the one on the line use them. A station
// of the test hears only frames at rate 250 for address 5.
TEST_F(FormRealtimeTest, RateAndAddressChangedWhileSendingApplyToTheNextFrame) {
    OeffneFenster();
    TNetzHW netz;
    netz.Oeffne(Line1.Device());
    Listener fuenf(netz, 250, 5);
    // Characters shown intact at address 5. The text varies from character to
    // character: the listener joins a text already running at another rate,
    // and a run of one repeated character could keep it on a false start.
    const auto fuerFuenf = [&fuenf] {
        const std::vector<std::string> texte = fuenf.Texts();
        return std::count_if(texte.begin(), texte.end(), [](const std::string& t) { return t.size() == 1; });
    };
    Sende("abcdefghijklmnopqrstuvwxyz0123456789ABCD");  // 9.6 s at rate 100, to address 3
    ASSERT_TRUE(WarteAufText("a"));
    EXPECT_EQ(fuerFuenf(), 0);

    WaehleRate(*Form, "250");
    Tippe(Form->eZAdr, "5");
    EXPECT_TRUE(WarteBis([&] { return fuerFuenf() >= 3; }, 5s)) << fuerFuenf();
    QTest::mouseClick(Form->bStop, Qt::LeftButton);
    EXPECT_TRUE(WarteBis([this] { return Form->lAktiv->text().isEmpty(); }));
}

// The main thread stalls for 200 ms again and again while frames arrive: the
// receiver does not wait for it, and every frame is shown, in order, none
// lost and none twice.
TEST_F(FormRealtimeTest, AMainThreadStalledFor200MsLosesNoFrame) {
    OeffneFenster();
    const QString text = "Hallo, Welt! Wie geht es?";
    TNetzHW netz;
    netz.Oeffne(Line1.Device());
    const auto ende = StartSender(netz, text.toStdString(), 100, 3, 7);
    while (!ende->Ended()) {
        std::this_thread::sleep_for(200ms);  // nothing is shown meanwhile
        Warte(50ms);
    }
    // What is under test is the way from receiver to memo, not the line: a
    // host pause may damage a frame, which then shows as its byte and "~",
    // but every frame is there once, in its place.
    const auto frames = [this] {
        const QString shown = Form->mEmpf->toPlainText();
        QStringList list;
        for (int i = 0; i < shown.size(); ++i) {
            const bool damaged = i + 1 < shown.size() && shown[i + 1] == '~';
            list << (damaged ? QString("~") : QString(shown[i]));
            i += damaged ? 1 : 0;
        }
        return list;
    };
    ASSERT_TRUE(WarteBis([&] { return frames().size() >= text.size(); })) << Form->mEmpf->toPlainText().toStdString();
    const QStringList shown = frames();
    ASSERT_EQ(shown.size(), text.size()) << Form->mEmpf->toPlainText().toStdString();
    for (int i = 0; i < text.size(); ++i) {
        EXPECT_TRUE(shown[i] == "~" || shown[i] == text[i])
            << "frame " << i << ": " << Form->mEmpf->toPlainText().toStdString();
    }
}

// A non-breaking space typed into the memo (AltGr+Space) goes out as the
// byte 0xA0, not as a blank.
TEST_F(FormRealtimeTest, NonBreakingSpaceGoesOutAsA0) {
    OeffneFenster();
    TNetzHW netz;
    netz.Oeffne(Line1.Device());
    Listener station(netz, 100, 3);
    Sende(QString::fromUtf8("a\u00A0b"));
    ASSERT_TRUE(WarteBis([&station] { return station.Texts().size() >= 3; }));
    EXPECT_EQ(Joined(station.Texts()),
              "a\xA0"
              "b");
}

}  // namespace
}  // namespace linkwart::test
