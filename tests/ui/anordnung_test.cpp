// The window's size: its layout at the usual font, memos that take what the
// user adds, a smallest size at which every control is whole, and a layout
// that grows with a larger desktop font.
#include "Anordnung.h"

#include <QApplication>

#include "FormHelfer.h"
#include "Ganz.h"

namespace linkwart::test {
namespace {

// One row of the table: a window size and the places expected at it. Each rectangle is relative to
// the control's own parent, so mSend at 104,24 lies inside gbSend and keeps that position when the
// area moves.
struct Lagen {
    const char* Name;
    QSize Groesse;
    std::vector<std::pair<const char*, QRect>> Soll;
};

// Lets GoogleTest show a row by its name in failure messages instead of dumping its bytes.
void PrintTo(const Lagen& fall, std::ostream* os) { *os << fall.Name; }

class GroesseTest : public FormTest, public ::testing::WithParamInterface<Lagen> {};

// The rows are tied together by differences from the first. Larger adds 200 to the width, and
// areas and memos take all of it (665 to 865, 545 to 745). It adds 101 to the height: the send
// area gets 50, the receive area 51 with the odd pixel, and the status line moves down by 101.
// Smallest takes 90 off the width, which the chooser loses (180 to 90), and 49 off the height,
// which comes from the receive area alone (129 to 80).
INSTANTIATE_TEST_SUITE_P(Tabelle, GroesseTest,
                         ::testing::Values(Lagen{"AsLaidOut",
                                                 {683, 390},
                                                 {{"gbSend", {8, 100, 665, 129}},
                                                  {"mSend", {104, 24, 545, 89}},
                                                  {"gbEmpf", {8, 236, 665, 129}},
                                                  {"mEmpf", {104, 24, 545, 89}},
                                                  {"cbGeraet", {232, 24, 180, 21}},
                                                  {"eZAdr", {624, 32, 25, 21}},
                                                  {"lStatus", {8, 370, 665, 16}}}},
                                           // Width to the areas and memos, height to the memos, half each.
                                           Lagen{"Larger",
                                                 {883, 491},
                                                 {{"gbSettings", {8, 8, 865, 85}},
                                                  {"gbSend", {8, 100, 865, 179}},
                                                  {"mSend", {104, 24, 745, 139}},
                                                  {"bStop", {16, 88, 75, 25}},
                                                  {"gbEmpf", {8, 286, 865, 180}},
                                                  {"mEmpf", {104, 24, 745, 140}},
                                                  {"bLoesche", {16, 24, 75, 25}},
                                                  {"cbGeraet", {232, 24, 180, 21}},
                                                  {"eZAdr", {624, 32, 25, 21}},
                                                  {"lStatus", {8, 471, 865, 16}}}},
                                           // The chooser gives way, the address fields follow the right edge,
                                           // the received memo keeps two lines.
                                           Lagen{"Smallest",
                                                 {593, 341},
                                                 {{"gbSettings", {8, 8, 575, 85}},
                                                  {"cbGeraet", {232, 24, 90, 21}},
                                                  {"lEAdr", {330, 28, 77, 14}},
                                                  {"eZAdr", {534, 32, 25, 21}},
                                                  {"gbSend", {8, 100, 575, 129}},
                                                  {"gbEmpf", {8, 236, 575, 80}},
                                                  {"mEmpf", {104, 24, 455, 40}},
                                                  {"lStatus", {8, 321, 575, 16}}}}),
                         [](const ::testing::TestParamInfo<Lagen>& info) { return std::string(info.param.Name); });

// Compares the listed controls with the row, then lets NichtGanz examine all named ones, so a
// control missing from the row is still checked for overlap and cut captions.
TEST_P(GroesseTest, PlacesEveryControlWhole) {
    const Lagen& fall = GetParam();
    OeffneFenster();
    // The minimum equals the size of the Smallest row. Were it larger, Qt would clamp that resize
    // and the wait below would time out.
    EXPECT_EQ(Form->minimumSize(), QSize(593, 341));
    Form->resize(fall.Groesse);
    ASSERT_TRUE(WarteBis([this, &fall] { return Form->size() == fall.Groesse; }));
    for (const auto& [name, lage] : fall.Soll) {
        // Adds the control's name to failures inside the loop, which would otherwise show bare
        // rectangles.
        SCOPED_TRACE(name);
        auto* w = Form->findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), lage);
    }
    const std::vector<std::string> maengel = NichtGanz(Form.get());
    EXPECT_TRUE(maengel.empty()) << ::testing::PrintToString(maengel);
}

// The factor is the point size divided by 10, but never below 1: 8 pt gives 1.0 and 11 pt gives
// 1.1.
TEST(SchriftfaktorTest, GrowsOnlyAboveTheUsualDesktopFont) {
    const auto faktor = [](double punkte) {
        QFont schrift;
        schrift.setPointSizeF(punkte);
        return Schriftfaktor(schrift);
    };
    EXPECT_DOUBLE_EQ(faktor(8), 1.0);
    EXPECT_DOUBLE_EQ(faktor(10), 1.0);
    EXPECT_DOUBLE_EQ(faktor(11), 1.1);
    EXPECT_DOUBLE_EQ(faktor(16), 1.6);
    QFont inPixeln;
    // A font set in pixels reports no point size, so the factor has to come from the pixels: 24 *
    // 72 / 96 = 18 pt, which gives 1.8.
    inPixeln.setPixelSize(24);  // 18 pt at 96 dpi
    EXPECT_DOUBLE_EQ(Schriftfaktor(inPixeln), 1.8);
}

// A 16 pt desktop font: fonts and places scale by 1.6, and the smallest size
// still keeps every control whole.
TEST_F(FormTest, FollowsALargerDesktopFont) {
    // The application font is shared by every test in the process, so it is kept here to be put
    // back.
    const QFont vorher = QApplication::font();
    QFont gross = vorher;
    gross.setPointSize(16);
    QApplication::setFont(gross);
    OeffneFenster();
    // Restored as soon as the window is open, ahead of the ASSERT below that could leave the test
    // early. The checks that follow thus also show that the window keeps the factor it opened
    // with.
    QApplication::setFont(vorher);
    EXPECT_DOUBLE_EQ(Form->Anordnung().Faktor(), 1.6);
    EXPECT_EQ(Form->font().pixelSize(), 17);
    EXPECT_EQ(Form->lAktiv->font().pixelSize(), 25);
    // Sizes are scaled by 1.6 and rounded to the nearest pixel: 683 x 390 gives 1092.8 x 624, and
    // the minimum 593 x 341 gives 948.8 x 545.6, so 949 x 546.
    EXPECT_EQ(Form->Anordnung().Basisgroesse(), QSize(1093, 624));
    EXPECT_EQ(Form->minimumSize(), QSize(949, 546));
    Form->resize(Form->minimumSize());
    ASSERT_TRUE(WarteBis([this] { return Form->size() == Form->minimumSize(); }));
    // The same rounding applies to places: 16, 24, 75, 25 becomes 25.6, 38.4, 120, 40, hence 26,
    // 38, 120, 40.
    EXPECT_EQ(Form->bSende->geometry(), QRect(26, 38, 120, 40));
    const std::vector<std::string> maengel = NichtGanz(Form.get());
    EXPECT_TRUE(maengel.empty()) << ::testing::PrintToString(maengel);
}

}  // namespace
}  // namespace linkwart::test
