// Texts sent side by side: "aktiv" stays while any of them goes out, and
// "breche ab" stops all of them.
#include <QTest>

#include "FormHelfer.h"

namespace linkwart::test {
namespace {

TEST_F(FormTest, ShowsAktivAndTheTextsWaitingAndStopsThemAll) {
    OeffneFenster();
    // Two long texts (122 frames at rate 100: half a minute each), then a
    // short one: the later two wait behind the first.
    QTest::mouseClick(Form->bSende, Qt::LeftButton);
    QTest::mouseClick(Form->bSende, Qt::LeftButton);
    ASSERT_TRUE(WarteBis([this] { return Form->lAktiv->text() == "aktiv, 1 warten"; }));
    Form->mSend->setPlainText(QStringLiteral("x"));
    QTest::mouseClick(Form->bSende, Qt::LeftButton);
    Warte(1500ms);  // the short text would be over had it run beside the first
    EXPECT_EQ(Form->lAktiv->text(), "aktiv, 2 warten");

    // The running text stops after its current frame, the waiting ones never start.
    QTest::mouseClick(Form->bStop, Qt::LeftButton);
    EXPECT_TRUE(WarteBis([this] { return Form->lAktiv->text().isEmpty(); }, 10s));
    EXPECT_TRUE(Boxen->Gesehen.empty());
}

}  // namespace
}  // namespace linkwart::test
