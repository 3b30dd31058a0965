// The received-text area on its own: long lines held in pieces yet copied
// whole, the kept amount bounded, and nothing typed into it.
#include "Empfangsmemo.h"
#include "FormHelfer.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace linkwart::test {
namespace {

constexpr int kStueck = TEmpfangsMemo::kStueck;

// A text with digits that tell every position apart, line breaks where asked.
QString Muster(int laenge, const std::vector<int>& umbrueche = {}) {
    QString text;
    for (int i = 0; i < laenge; ++i) {
        text += std::find(umbrueche.begin(), umbrueche.end(), i) != umbrueche.end() ? QChar('\n') : QChar('0' + i % 10);
    }
    return text;
}

QString Kopiert(TEmpfangsMemo& memo) {
    QApplication::clipboard()->clear();
    memo.copy();
    return QApplication::clipboard()->text();
}

// Where each laid-out line of each line of the text begins, counted in the
// text: the memo's pieces, and the same line laid out whole at the same width.
struct Umbrueche {
    std::vector<std::vector<int>> Gezeigt, Ganz;
};

Umbrueche Zeilenanfaenge(TEmpfangsMemo& memo) {
    Umbrueche u;
    QString zeile;
    int offset = 0;
    qreal breite = 0;
    const auto ganz = [&] {
        QTextLayout layout(zeile, memo.document()->defaultFont());
        layout.setTextOption(memo.document()->defaultTextOption());
        layout.beginLayout();
        std::vector<int> anfaenge;
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(breite);
            anfaenge.push_back(l.textStart());
        }
        layout.endLayout();
        u.Ganz.push_back(anfaenge);
    };
    for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next()) {
        memo.document()->documentLayout()->blockBoundingRect(b);
        if (b.userState() != TEmpfangsMemo::kFortsetzung) {
            if (b != memo.document()->begin()) {
                ganz();
            }
            u.Gezeigt.emplace_back();
            zeile.clear();
            offset = 0;
            breite = b.layout()->lineAt(0).width();
        }
        for (int i = 0; i < b.layout()->lineCount(); ++i) {
            u.Gezeigt.back().push_back(offset + b.layout()->lineAt(i).textStart());
        }
        zeile += b.text();
        offset += b.length() - 1;
    }
    ganz();
    return u;
}

class LangeZeileTest : public ::testing::TestWithParam<QString> {};

INSTANTIATE_TEST_SUITE_P(Tabelle, LangeZeileTest,
                         ::testing::Values("", Muster(kStueck), Muster(kStueck + 1), Muster(3 * kStueck + 5),
                                           Muster(2 * kStueck + 1, {kStueck}),
                                           Muster(5 * kStueck, {10, 11, 3 * kStueck}),
                                           Muster(kStueck + 2, {kStueck + 1}),
                                           QString("Ein Satz mit Wörtern, die umbrechen. ").repeated(60)));

// Whether the text comes a character at a time or all at once, it is held
// in pieces of about kStueck characters, shown wrapped exactly as the whole
// line would be at the area's width (also after the width changed), and
// copied as it arrived.
TEST_P(LangeZeileTest, ShowsTheLinesWrappedAtTheWidthAndCopiesThemAsTheyArrived) {
    const QString& text = GetParam();
    for (const bool einzeln : {true, false}) {
        SCOPED_TRACE(einzeln ? "one at a time" : "at once");
        TEmpfangsMemo memo;
        memo.resize(300, 200);
        memo.show();
        if (einzeln) {
            for (const QChar c : text) {
                memo.Anhaengen(QString(c));
            }
        } else {
            memo.Anhaengen(text);
        }
        EXPECT_EQ(memo.Text(), text);
        for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next()) {
            EXPECT_LE(b.length() - 1, 2 * kStueck);
        }
        const Umbrueche schmal = Zeilenanfaenge(memo);
        EXPECT_EQ(schmal.Gezeigt, schmal.Ganz);
        memo.resize(470, 200);
        ASSERT_FALSE(memo.PasstZurBreite() && text.size() > kStueck);
        ASSERT_TRUE(WarteBis([&memo] { return memo.PasstZurBreite(); }));  // cut anew once the width stays
        const Umbrueche breit = Zeilenanfaenge(memo);
        EXPECT_EQ(breit.Gezeigt, breit.Ganz);
        if (text.size() > kStueck) {
            EXPECT_NE(breit.Gezeigt, schmal.Gezeigt) << "the width did not change the wrapping";
        }
        memo.selectAll();
        EXPECT_EQ(Kopiert(memo), text);
    }
}

TEST(EmpfangsmemoTest, ASelectionAcrossPiecesCopiesNoLineBreak) {
    TEmpfangsMemo memo;
    memo.resize(300, 200);
    memo.show();
    const QString text = Muster(2 * kStueck + 20, {2 * kStueck + 5});
    memo.Anhaengen(text);
    ASSERT_GT(memo.document()->blockCount(), 2);
    const int ende = memo.document()->begin().length() - 1;
    QTextCursor auswahl(memo.document());
    // Two characters before the first piece's end to three after it; the
    // piece boundary takes one position of the document.
    auswahl.setPosition(ende - 2);
    auswahl.setPosition(ende + 3, QTextCursor::KeepAnchor);
    memo.setTextCursor(auswahl);
    EXPECT_EQ(Kopiert(memo), text.mid(ende - 2, 4));
    // Across a line break the line carried: that one stays.
    const int bruch = memo.document()->lastBlock().position();
    auswahl.setPosition(bruch - 3);
    auswahl.setPosition(bruch + 2, QTextCursor::KeepAnchor);
    memo.setTextCursor(auswahl);
    const int stuecke = memo.document()->blockCount() - 2;  // positions the pieces' boundaries take
    EXPECT_EQ(Kopiert(memo), text.mid(bruch - stuecke - 3, 5));
    EXPECT_TRUE(Kopiert(memo).contains('\n'));
}

// Past the limit the oldest text goes, a block at a time, and the notice
// shows until the area is emptied.
TEST(EmpfangsmemoTest, KeepsTheNewestMillionCharactersAndSaysSo) {
    for (const bool langeZeile : {false, true}) {
        SCOPED_TRACE(langeZeile ? "one line" : "lines of 60");
        TEmpfangsMemo memo;
        memo.resize(300, 200);
        memo.show();
        const QString zeile = langeZeile ? Muster(1000) : Muster(60, {59});
        const int runden = (TEmpfangsMemo::kBehalten + TEmpfangsMemo::kSpielraum) / static_cast<int>(zeile.size()) + 2;
        for (int i = 0; i < runden; ++i) {
            memo.Anhaengen(zeile);
            ASSERT_LE(memo.document()->characterCount(), TEmpfangsMemo::kBehalten + TEmpfangsMemo::kSpielraum + 1);
        }
        memo.Anhaengen(QStringLiteral("Ende"));
        EXPECT_GE(memo.document()->characterCount(), TEmpfangsMemo::kBehalten);
        EXPECT_TRUE(memo.Verworfen());
        EXPECT_TRUE(memo.Text().endsWith(zeile + "Ende"));
        auto* hinweis = memo.findChild<QLabel*>();
        ASSERT_NE(hinweis, nullptr);
        EXPECT_TRUE(hinweis->isVisible());
        EXPECT_EQ(hinweis->text(), "Ältere Zeichen wurden verworfen; es bleiben die letzten 1.000.000.");
        EXPECT_LE(hinweis->geometry().bottom(), memo.viewport()->geometry().top());

        memo.Leeren();
        EXPECT_FALSE(memo.Verworfen());
        EXPECT_FALSE(hinweis->isVisible());
        EXPECT_EQ(memo.Text(), "");
    }
}

// A character at the end of a line of 300,000 costs what it costs at the
// end of an empty area. The bound is loose: laying out the whole line per
// character is a thousand times slower.
TEST(EmpfangsmemoTest, AppendingCostsTheSameAtAnyLineLength) {
    TEmpfangsMemo memo;
    memo.resize(545, 89);
    memo.show();
    const auto proZeichen = [&memo] {
        std::vector<std::chrono::nanoseconds> dauer;
        for (int i = 0; i < 101; ++i) {
            const auto start = std::chrono::steady_clock::now();
            memo.Anhaengen(QStringLiteral("y"));
            QCoreApplication::processEvents();
            dauer.push_back(std::chrono::steady_clock::now() - start);
        }
        std::nth_element(dauer.begin(), dauer.begin() + 50, dauer.end());
        return dauer[50];
    };
    const auto leer = proZeichen();
    memo.Anhaengen(QString(300'000, 'x'));
    const auto lang = proZeichen();
    EXPECT_LT(lang, 20 * leer + std::chrono::microseconds{500});
    EXPECT_EQ(memo.Text().size(), 300'202);
    EXPECT_FALSE(memo.Text().contains('\n'));
}

// A change of width cuts a long line anew piece by piece. Joining it first
// laid the growing line out at every join: a line of 300,000 characters took
// minutes, and a million never ended. The bound is loose.
TEST(EmpfangsmemoTest, AWidthChangeCutsAVeryLongLineAnewQuickly) {
    TEmpfangsMemo memo;
    memo.resize(300, 200);
    memo.show();
    const QString text = QString("Ein Satz mit Wörtern. ").repeated(15'000) + QString(100'000, 'z');
    memo.Anhaengen(text);
    memo.Anhaengen(QStringLiteral("\nEnde"));
    memo.resize(470, 200);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_FALSE(memo.PasstZurBreite());
    ASSERT_TRUE(WarteBis([&memo] { return memo.PasstZurBreite(); }, 20s));  // cut anew once the width stays
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds{20});
    EXPECT_EQ(memo.Text(), text + "\nEnde");
    const Umbrueche breit = Zeilenanfaenge(memo);
    EXPECT_EQ(breit.Gezeigt, breit.Ganz);
}

TEST(EmpfangsmemoTest, TypingChangesNothingButTheTextCanBeSelectedAndCopied) {
    TEmpfangsMemo memo;
    memo.show();
    memo.Anhaengen(QStringLiteral("frame"));
    memo.setFocus();
    QTest::keyClicks(&memo, QStringLiteral("abc"));
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClick(&memo, Qt::Key_Backspace);
    EXPECT_EQ(memo.Text(), "frame");
    QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "frame");
}

}  // namespace
}  // namespace linkwart::test
