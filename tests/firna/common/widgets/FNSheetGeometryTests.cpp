#include "firna/common/widgets/FNSheetGeometry.h"

#include <gtest/gtest.h>

namespace {

struct SheetCase {
    double width, height, safeBottom, designHeight;
    ui::Rect start;
    double restingTop;
};

// Phones without a home indicator (320 × 568, 375 × 667, 414 × 736) and with one (375 × 812,
// 414 × 896); card heights of the confirmation (274), message (206), phone (212) and
// signature (307) sheets.
const SheetCase kSheets[] = {
    { 320, 568, 0, 274, { 9, 568, 302, 234 }, 325 },
    { 320, 568, 0, 307, { 9, 568, 302, 262 }, 297 },
    { 375, 667, 0, 274, { 10, 667, 355, 274 }, 383 },
    { 375, 812, 34, 274, { 10, 812, 355, 308 }, 460 },
    { 375, 812, 34, 206, { 10, 812, 355, 240 }, 528 },
    { 414, 736, 0, 212, { 12, 736, 391, 235 }, 489 },
    { 414, 896, 34, 206, { 12, 896, 391, 262 }, 588 },
};

}

TEST(SheetGeometry, CardStartsBelowTheScreenAndRestsAboveTheSafeArea)
{
    for (const auto& c : kSheets) {
        SCOPED_TRACE(ui::pointText(c.width) + "x" + ui::pointText(c.height) + " S=" + ui::pointText(c.safeBottom)
            + " h=" + ui::pointText(c.designHeight));
        FNSheetGeometry g { { c.width, c.height }, c.safeBottom };
        ui::Rect start = g.cardStartFrame(c.designHeight);
        EXPECT_EQ(ui::rectText(start), ui::rectText(c.start));
        double top = g.cardRestingTop(start.height());
        EXPECT_EQ(top, c.restingTop);
        // The bottom edge rests 10 scaled points plus the inset above the screen's bottom edge.
        EXPECT_EQ(c.height - (top + start.height()), g.scaled(10) + c.safeBottom);
    }
}

TEST(SheetGeometry, HeightSetByTheCallerIsUsedWithoutTheInset)
{
    FNSheetGeometry g { { 375, 812 }, 34 };
    // A card resized to 297 points rests with its bottom edge 10 + 34 above the screen's bottom.
    EXPECT_EQ(g.cardRestingTop(297), 812 - 297 - 10 - 34);
}

TEST(SheetGeometry, KeyboardLiftPutsTheCardDirectlyOnTheKeyboard)
{
    FNSheetGeometry g { { 375, 812 }, 34 };
    double cardHeight = g.cardStartFrame(212).height(); // 246
    double top = g.cardTopAboveKeyboard(cardHeight, 336);
    EXPECT_EQ(top, 186);
    // bottom edge = keyboard top − 10 − S
    EXPECT_EQ(top + cardHeight, 812 - 336 - 10 - 34);
}

TEST(SheetGeometry, ScaledLengthsAndFontsFollowTheScreenWidth)
{
    struct Row {
        double width;
        double ten, title, button;
    } rows[] = { { 320, 9, 16, 15 }, { 375, 10, 18, 17 }, { 390, 11, 20, 19 }, { 414, 12, 20, 19 } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.width);
        FNSheetGeometry g { { r.width, 800 }, 0 };
        EXPECT_EQ(g.scaled(10), r.ten);
        EXPECT_EQ(g.fontSize(18), r.title);
        EXPECT_EQ(g.fontSize(17), r.button);
    }
}
