// The received-text area on its own: long lines held in pieces yet copied
// whole, the kept amount bounded, and nothing typed into it.
#include "Empfangsmemo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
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

struct Fall {
    const char* Name;
    QString Text;
    int Bloecke;  // blocks the area holds for it
};

class LangeZeileTest : public ::testing::TestWithParam<Fall> {};

INSTANTIATE_TEST_SUITE_P(Tabelle, LangeZeileTest,
                         ::testing::Values(Fall{"Empty", "", 1}, Fall{"OneChunk", Muster(kStueck), 1},
                                           Fall{"OneMore", Muster(kStueck + 1), 2},
                                           Fall{"ThreeAndABit", Muster(3 * kStueck + 5), 4},
                                           Fall{"BreakAtChunkEnd", Muster(2 * kStueck + 1, {kStueck}), 2},
                                           Fall{"LongLinesAndShort", Muster(5 * kStueck, {10, 11, 3 * kStueck}), 7},
                                           Fall{"EndsWithBreak", Muster(kStueck + 2, {kStueck + 1}), 3}),
                         [](const ::testing::TestParamInfo<Fall>& info) { return std::string(info.param.Name); });

// Whether the text comes a character at a time or all at once, it is held
// in pieces of at most kStueck and copied as it arrived.
TEST_P(LangeZeileTest, CopiesTheTextAsItArrived) {
    const Fall& fall = GetParam();
    for (const bool einzeln : {true, false}) {
        SCOPED_TRACE(einzeln ? "one at a time" : "at once");
        TEmpfangsMemo memo;
        if (einzeln) {
            for (const QChar c : fall.Text) {
                memo.Anhaengen(QString(c));
            }
        } else {
            memo.Anhaengen(fall.Text);
        }
        EXPECT_EQ(memo.Text(), fall.Text);
        EXPECT_EQ(memo.document()->blockCount(), fall.Bloecke);
        for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next()) {
            EXPECT_LE(b.length() - 1, kStueck);
        }
        memo.selectAll();
        EXPECT_EQ(Kopiert(memo), fall.Text);
    }
}

TEST(EmpfangsmemoTest, ASelectionAcrossPiecesCopiesNoLineBreak) {
    TEmpfangsMemo memo;
    const QString text = Muster(2 * kStueck + 20, {2 * kStueck + 5});
    memo.Anhaengen(text);
    QTextCursor auswahl(memo.document());
    // Two characters before the first piece's end to three after it; the
    // piece boundary takes one position of the document.
    auswahl.setPosition(kStueck - 2);
    auswahl.setPosition(kStueck + 3, QTextCursor::KeepAnchor);
    memo.setTextCursor(auswahl);
    EXPECT_EQ(Kopiert(memo), text.mid(kStueck - 2, 4));
    // Across a line break the line carried: that one stays.
    auswahl.setPosition(2 * kStueck + 1 + 3);
    auswahl.setPosition(2 * kStueck + 1 + 8, QTextCursor::KeepAnchor);
    memo.setTextCursor(auswahl);
    EXPECT_EQ(Kopiert(memo), text.mid(2 * kStueck + 2, 5));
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
