/*
 * Checks the colour, scaling and frame helpers by feeding them fixed inputs and comparing the
 * results, without a window or a fixture. Colour texts are parsed to channels and turned back into
 * text, lengths and fonts are scaled by a screen width, and frame setters return a changed copy of
 * a rectangle. The width comes from a provider shared by the whole process, so the scaling test
 * puts the fallback back before it ends.
 */
#include "firna/common/ColorCategory.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewFrame.h"

#include <gtest/gtest.h>

namespace {
// Channels are quotients of 255, so they are compared within a small tolerance instead of bit for
// bit.
void expectColor(const ui::Color& c, double r, double g, double b, double a)
{
    EXPECT_NEAR(c.red, r, 1e-9);
    EXPECT_NEAR(c.green, g, 1e-9);
    EXPECT_NEAR(c.blue, b, 1e-9);
    EXPECT_NEAR(c.alpha, a, 1e-9);
}
}

TEST(HexColours, EveryLengthRule)
{
    // With "#" dropped wherever it stands, 3, 4, 6 or 8 characters are accepted and other lengths
    // give clear black. The 4 and 8 forms put alpha first: "#8F00" is alpha 88, red FF. Bad digits
    // make a channel 0 but leave the colour opaque.
    struct Case {
        const char* text;
        double r, g, b, a;
    } cases[] = {
        { "#A0C728", 0xA0 / 255.0, 0xC7 / 255.0, 0x28 / 255.0, 1 },
        { "A0C728", 0xA0 / 255.0, 0xC7 / 255.0, 0x28 / 255.0, 1 },
        { "a0c728", 0xA0 / 255.0, 0xC7 / 255.0, 0x28 / 255.0, 1 },
        { "A0#C7#28#", 0xA0 / 255.0, 0xC7 / 255.0, 0x28 / 255.0, 1 },
        { "##FFF", 1, 1, 1, 1 },
        { "#F00", 1, 0, 0, 1 },
        { "#8F00", 1, 0, 0, 0x88 / 255.0 },
        { "#80FF0000", 1, 0, 0, 0x80 / 255.0 },
        { "#12345", 0, 0, 0, 0 },
        { "", 0, 0, 0, 0 },
        { "#", 0, 0, 0, 0 },
        { "#1234567", 0, 0, 0, 0 },
        { "#123456789", 0, 0, 0, 0 },
        { "#GG0000", 0, 0, 0, 1 },
        { "滑雪滑", 0, 0, 0, 1 }, // three characters: the RGB form, channels not hexadecimal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        expectColor(colorWithHexString(c.text), c.r, c.g, c.b, c.a);
    }
    // An alpha argument replaces the one in the text, yet a text of the wrong length stays clear
    // even when asked for alpha 1.
    expectColor(colorWithHexString("#80FF0000", 0.5), 1, 0, 0, 0.5);
    expectColor(colorWithHexString("#8F00", 0.25), 1, 0, 0, 0.25);
    expectColor(colorWithHexString("#F00", 0.3), 1, 0, 0, 0.3);
    expectColor(colorWithHexString("#12345", 1), 0, 0, 0, 0);
    EXPECT_EQ(baseColor(), colorWithHexString("#A0C728"));
    EXPECT_NEAR(colorComponentFrom("A0C728", 2, 2), 0xC7 / 255.0, 1e-9);
    // A single digit counts as doubled, so F is FF and gives 1.0.
    EXPECT_NEAR(colorComponentFrom("F", 0, 1), 1.0, 1e-9);
}

TEST(HexColours, ColourToText)
{
    EXPECT_EQ(hexadecimalFromUIColor(ui::Color::whiteColor()), "#FFFFFF");
    // Alpha is written only when the colour is not opaque. Here 0.5 * 255 = 127.5 is rounded up to
    // 128, hex 80.
    EXPECT_EQ(hexadecimalFromUIColor(ui::Color::white(1, 0.5)), "#FFFFFF80");
    EXPECT_EQ(hexadecimalFromUIColor(ui::Color::white(1)), "#FFFFFF");
    EXPECT_EQ(hexadecimalFromUIColor(baseColor()), "#A0C728");
    EXPECT_EQ(hexadecimalFromUIColor(colorWithHexString("#80FF0000")), "#FF000080"); // alpha moves last
    EXPECT_EQ(hexadecimalFromUIColor(ui::Color::clear()), "#00000000");
}

TEST(ScreenScaling, LengthsAndFontsAtEveryWidth)
{
    // Lengths are scaled by width / 375 and rounded up: 10 at 390 is 10.4, so 11. Fonts move by
    // two points, down below 375 and up above it.
    struct Case {
        double width, length10, font16;
    } cases[] = {
        { 320, 9, 14 },
        { 375, 10, 16 },
        { 414, 12, 18 },
        { 390, 11, 18 },
        { 393, 11, 18 },
        { 428, 12, 18 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(FNScaledLength(10, c.width), c.length10);
        EXPECT_EQ(FNScaledFontSize(16, c.width), c.font16);
    }
    // An exact result must not be pushed up by rounding noise: 375 * 320 / 375 stays 320, not 321.
    EXPECT_EQ(FNScaledLength(375, 320), 320);
    EXPECT_EQ(FNScaledLength(0, 414), 0);
    EXPECT_EQ(FNScaledFontSize(18, 320), 16);

    EXPECT_EQ(FNScaledLength(10), 10); // no screen yet: the design width
    FNSetScreenWidthProvider([] { return 414.0; });
    EXPECT_EQ(FNScaledLength(10), 12);
    EXPECT_EQ(FNScaledFontSize(18), 20);
    // Removing the provider restores 375; without this, later tests in the process would scale for
    // 414.
    FNSetScreenWidthProvider(nullptr);
    EXPECT_EQ(FNScreenWidth(), 375);
}

TEST(ViewFrameAccessors, ReadAndMoveTheFrame)
{
    // Setters for an edge or centre move the frame and keep its size: right 300 gives x = 300 -
    // 100 = 200. Width and height setters keep the origin.
    ui::Rect f(10, 20, 100, 50);
    EXPECT_EQ(ViewFrame::right(f), 110);
    EXPECT_EQ(ViewFrame::bottom(f), 70);
    EXPECT_EQ(ViewFrame::centerX(f), 60);
    EXPECT_EQ(ViewFrame::centerY(f), 45);
    EXPECT_EQ(ViewFrame::setRight(f, 300), ui::Rect(200, 20, 100, 50));
    EXPECT_EQ(ViewFrame::setBottom(f, 100), ui::Rect(10, 50, 100, 50));
    EXPECT_EQ(ViewFrame::setCenterX(f, 0), ui::Rect(-50, 20, 100, 50));
    EXPECT_EQ(ViewFrame::setCenterY(f, 25), ui::Rect(10, 0, 100, 50));
    EXPECT_EQ(ViewFrame::setWidth(f, 5), ui::Rect(10, 20, 5, 50));
    EXPECT_EQ(ViewFrame::setHeight(f, 5), ui::Rect(10, 20, 100, 5));
    EXPECT_EQ(ViewFrame::setLeft(f, 1), ui::Rect(1, 20, 100, 50));
    EXPECT_EQ(ViewFrame::setTop(f, 1), ui::Rect(10, 1, 100, 50));
    EXPECT_EQ(ViewFrame::setSize(f, { 1, 2 }), ui::Rect(10, 20, 1, 2));
    EXPECT_EQ(ViewFrame::setOrigin(f, { 3, 4 }), ui::Rect(3, 4, 100, 50));
}
