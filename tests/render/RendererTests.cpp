/*
 * Checks what the renderer puts on the screen by building small view trees, drawing them to a
 * picture and reading its pixels back. Views are placed in points while pixel loops count pixels,
 * so at the usual scale of 2 a view at point 20 starts at pixel 40. Colours are compared with a
 * tolerance, because edges are smoothed, and inkBox finds where something differs from the ground.
 * A few tests measure text with a painter or look at frames instead of pixels. Tests that change
 * views after adding them lay the tree out before reading frames, and those that focus a view
 * resign it at the end.
 */
#include "PictureProbes.h"

#include "platform/core/Text.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextDrawing.h"
#include "platform/sdk/hud/ProgressHud.h"
#include "platform/sdk/maps/MapView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unistd.h>

using render_test::inkBox;
using render_test::near;

namespace {

const ui::Color kRed = ui::Color::rgb255(255, 0, 0);
const ui::Color kBlue = ui::Color::rgb255(0, 0, 255);
const ui::Color kWhite = ui::Color::whiteColor();
const ui::Color kBlack = ui::Color::black();

// The root of most tests: one flat, opaque colour, so whatever differs from it was drawn by the
// views on top.
std::shared_ptr<ui::View> ground(double w = 200, double h = 100, ui::Color color = ui::Color::whiteColor())
{
    auto v = ui::View::create(ui::Rect(0, 0, w, h));
    v->setBackgroundColor(color);
    return v;
}

TEST(Renderer, PictureHasScaleTimesThePointsAndAClearGroundOutsideTheViewsLooks)
{
    auto v = ui::View::create(ui::Rect(0, 0, 100, 60));
    v->setBackgroundColor(kRed);
    v->layer().cornerRadius = 20;
    render::Picture p = render::draw(*v, 2);
    EXPECT_EQ(p.width(), 200);
    EXPECT_EQ(p.height(), 120);
    EXPECT_TRUE(near(p.colorAt({ 50, 30 }), kRed));
    // The corner's arc has its centre at (20, 20) and a radius of 20. The point (1, 1) is 19 × √2,
    // about 26.9, away from that centre and so outside the shape.
    EXPECT_TRUE(p.colorAt({ 1, 1 }).isClear()) << "the rounded corner leaves the ground clear";
    // This point is straight above the arc's centre, 19 points away, and therefore just inside.
    EXPECT_TRUE(near(p.colorAt({ 20, 1 }), kRed)) << "the top edge between the corners is drawn";
}

// Page dots in white over a white picture still show: each dot casts a soft ring. The even-odd
// shape layer (a scanner's crop mask) leaves its path clear.
TEST(Renderer, WhiteDotsReadOnWhiteAndAShapeLayerCutsItsPathOut)
{
    auto root = ground(200, 100);
    auto dots = ui::PageControl::create(ui::Rect(0, 40, 200, 20));
    dots->pageIndicatorTintColor = kWhite;
    dots->currentPageIndicatorTintColor = kWhite;
    dots->setNumberOfPages(3);
    root->addSubview(dots);
    render::Picture p = render::draw(*root, 2);
    // The dots have the ground's colour, so only their rings can be found, and those are faint:
    // hence a tolerance of 12 instead of the default 40.
    auto ink = inkBox(p, kWhite, 12);
    ASSERT_TRUE(ink) << "the dots are seen";
    // The row of dots is centred in its frame: 200 / 2 = 100 across and 40 + 20 / 2 = 50 down.
    EXPECT_NEAR(ink->midX(), 100, 2);
    EXPECT_NEAR(ink->midY(), 50, 2);
    // One page: nothing to page, no dot (unless asked for).
    dots->setNumberOfPages(1);
    EXPECT_FALSE(inkBox(render::draw(*root, 2), kWhite, 12)) << "a single page shows no dot";
    dots->setHidesForSinglePage(false);
    EXPECT_TRUE(inkBox(render::draw(*root, 2), kWhite, 12));

    // The view is red and the layer over it black, so red can only be seen where the layer leaves
    // a hole.
    auto masked = ground(200, 100, kRed);
    auto crop = ui::Layer::create(ui::Layer::Kind::Shape);
    crop->frame = ui::Rect(0, 0, 200, 100);
    crop->backgroundColor = kBlack;
    // The hole runs from 50 to 150 across and from 20 to 80 down. The first point checked below
    // lies in its middle, the second 30 points left of it.
    crop->pathRect = ui::Rect(50, 20, 100, 60);
    crop->cutOutPath = true;
    masked->layer().addSublayer(crop);
    render::Picture m = render::draw(*masked, 1);
    EXPECT_TRUE(near(m.colorAt({ 100, 50 }), kRed)) << "the hole";
    EXPECT_TRUE(near(m.colorAt({ 20, 50 }), kBlack)) << "around it";
}

TEST(Renderer, AlphaBordersGradientsAndShadowsAreDrawn)
{
    auto root = ground(300, 200);
    auto half = ui::View::create(ui::Rect(10, 10, 40, 40));
    half->setBackgroundColor(kBlack);
    // Black at half opacity over white gives a middle grey; the check allows only 3 steps of 255
    // either way.
    half->setAlpha(0.5);
    root->addSubview(half);
    auto framed = ui::View::create(ui::Rect(60, 10, 60, 60));
    framed->layer().borderWidth = 4;
    framed->layer().borderColor = kBlue;
    root->addSubview(framed);
    auto shaded = ui::View::create(ui::Rect(130, 10, 60, 60));
    auto gradient = ui::Layer::create(ui::Layer::Kind::Gradient);
    gradient->frame = ui::Rect(0, 0, 60, 60);
    // No direction is set, and the checks expect the colours to run downward: red one point below
    // the top edge, at 11, and blue one point above the bottom edge, at 69.
    gradient->colors = { kRed, kBlue };
    shaded->layer().addSublayer(gradient);
    root->addSubview(shaded);
    auto lifted = ui::View::create(ui::Rect(200, 10, 60, 60));
    lifted->setBackgroundColor(kWhite);
    lifted->layer().shadowColor = kBlack;
    lifted->layer().shadowOpacity = 0.8;
    // Moves the shadow 6 points down. The view ends at 70, so the sample at 73 lies under the
    // view's edge but well within the shadow.
    lifted->layer().shadowOffset = { 0, 6 };
    lifted->layer().shadowRadius = 6;
    root->addSubview(lifted);

    render::Picture p = render::draw(*root, 2);
    EXPECT_TRUE(near(p.colorAt({ 30, 30 }), ui::Color::white(0.5), 3)) << p.colorAt({ 30, 30 }).hexText();
    // The frame starts at 60 and its border is 4 wide, so 61 is on the border and 90 is in the
    // empty middle.
    EXPECT_TRUE(near(p.colorAt({ 61, 40 }), kBlue));
    EXPECT_TRUE(near(p.colorAt({ 90, 40 }), kWhite)) << "the border is only the edge";
    EXPECT_GT(p.colorAt({ 160, 11 }).red, 0.9);
    EXPECT_GT(p.colorAt({ 160, 69 }).blue, 0.9);
    ui::Color below = p.colorAt({ 230, 73 });
    EXPECT_LT(below.red, 0.85) << "the shadow darkens the ground under the view: " << below.hexText();
    EXPECT_TRUE(near(p.colorAt({ 230, 40 }), kWhite)) << "the view stays white above its shadow";
}

TEST(Renderer, SubviewsFollowTransformsScrollingHidingAndClipping)
{
    auto root = ground(200, 200);
    auto scroller = ui::ScrollView::create(ui::Rect(0, 0, 100, 100));
    // Keeps automatic insets out of the scroll position, so that the offset set below is the whole
    // shift.
    scroller->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
    auto row = ui::View::create(ui::Rect(0, 60, 100, 10));
    row->setBackgroundColor(kRed);
    scroller->addSubview(row);
    root->addSubview(scroller);
    // The size comes before the offset: with 400 points of content in a view of 100, an offset of
    // 50 lies within the range of 0 to 300.
    scroller->setContentSize({ 100, 400 });
    scroller->setContentOffset({ 0, 50 }); // scrolled down 50 points
    auto grown = ui::View::create(ui::Rect(120, 20, 20, 20));
    grown->setBackgroundColor(kBlue);
    // The centre stays at (130, 30), so the view covers 110 to 150 across and 10 to 50 down. The
    // sample at (111, 11) is outside the frame it was given.
    grown->setTransform(ui::Transform::scale(2, 2)); // 40 × 40 around the same centre
    root->addSubview(grown);
    auto hidden = ui::View::create(ui::Rect(0, 150, 50, 50));
    hidden->setBackgroundColor(kBlack);
    hidden->setHidden(true);
    root->addSubview(hidden);
    auto clipper = ui::View::create(ui::Rect(100, 150, 20, 20));
    clipper->setClipsToBounds(true);
    // Four times as wide as its parent: unclipped it would reach from 100 to 180 and blacken the
    // sample at 150.
    auto spill = ui::View::create(ui::Rect(0, 0, 80, 20));
    spill->setBackgroundColor(kBlack);
    clipper->addSubview(spill);
    root->addSubview(clipper);

    render::Picture p = render::draw(*root, 1);
    EXPECT_TRUE(near(p.colorAt({ 50, 15 }), kRed)) << "content at 60 shows at 10 when scrolled by 50";
    // The row's place before scrolling, which must now be empty.
    EXPECT_TRUE(near(p.colorAt({ 50, 65 }), kWhite));
    EXPECT_TRUE(near(p.colorAt({ 111, 11 }), kBlue)) << "the scaled view covers twice its size";
    EXPECT_TRUE(near(p.colorAt({ 25, 175 }), kWhite)) << "hidden views are not drawn";
    EXPECT_TRUE(near(p.colorAt({ 110, 160 }), kBlack));
    EXPECT_TRUE(near(p.colorAt({ 150, 160 }), kWhite)) << "a clipping view cuts its subviews";
}

TEST(Renderer, ANavigationBarUnderTheStatusBarFillsItToo)
{
    auto root = ground(200, 200, kBlue);
    // The bar starts at 20, right under the status bar, and its background is expected to reach up
    // to 0. The second bar starts at 120, and the point 10 above it must keep the blue ground.
    auto bar = ui::NavigationBar::create(ui::Rect(0, 20, 200, 44));
    root->addSubview(bar);
    auto lower = ui::NavigationBar::create(ui::Rect(0, 120, 200, 44)); // a bar elsewhere keeps its frame
    root->addSubview(lower);
    render::Picture p = render::draw(*root, 1);
    EXPECT_TRUE(near(p.colorAt({ 100, 5 }), kWhite)) << "no band of the screen's colour above the bar";
    EXPECT_TRUE(near(p.colorAt({ 100, 40 }), kWhite));
    EXPECT_TRUE(near(p.colorAt({ 100, 110 }), kBlue));
    // A clear image in place of the bar's own background must also clear the part above the bar,
    // not just its frame.
    bar->setBackgroundImage(ui::Image::withColor(ui::Color::clear()));
    p = render::draw(*root, 1);
    EXPECT_TRUE(near(p.colorAt({ 100, 5 }), kBlue)) << "a transparent bar shows what is under it";
}

// The level badge's medal is drawn on the badge's own colour: it must read on every one of them,
// the app's accent (the first level's) included.
TEST(Renderer, TheLevelMedalReadsOnTheBadgeColours)
{
    for (const char* hex : { "A0C728", "FF3521", "6583FC", "FFC300", "16BAB5" }) {
        SCOPED_TRACE(hex);
        // Splits the six digits into channels by shifting: A0C728 becomes 160, 199 and 40.
        const unsigned value = static_cast<unsigned>(std::stoul(hex, nullptr, 16));
        const ui::Color badge = ui::Color::rgb255((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
        auto root = ground(24, 24, badge);
        root->addSubview(ui::ImageView::create(ui::Image::named("rank")));
        root->subviews()[0]->setFrame(ui::Rect(2, 2, 20, 20));
        // A tolerance of 60 counts only pixels clearly apart from the badge, so a medal of nearly
        // the same colour would give no box, or one too small for the sizes below.
        auto ink = inkBox(render::draw(*root, 2), badge, 60);
        ASSERT_TRUE(ink);
        EXPECT_GE(ink->width(), 10);
        EXPECT_GE(ink->height(), 14);
    }
}

TEST(Renderer, FontsArePinnedToTheCjkFace)
{
    // The app's own setup is loaded through fontconfig, leaving a user's FONTCONFIG_FILE alone.
    ::setenv("FONTCONFIG_FILE", "/nonexistent/user-fonts.conf", 1);
    // The setup must be found while the variable names a file that does not exist, and the
    // variable must still hold that value afterwards.
    EXPECT_NE(render::pinnedFontSetup().find("fonts.conf"), std::string::npos);
    EXPECT_STREQ(std::getenv("FONTCONFIG_FILE"), "/nonexistent/user-fonts.conf");
    ::unsetenv("FONTCONFIG_FILE");
    // The picture is there only to give the painter a cairo context; nothing is drawn in it.
    render::Picture p(10, 10);
    cairo_t* cr = cairo_create(p.surface());
    render::TextPainter painter(cr);
    EXPECT_EQ(painter.family(ui::Font::system(15)), "Noto Sans CJK SC");
    EXPECT_EQ(painter.family(ui::Font::boldSystem(15)), "Noto Sans CJK SC");
    cairo_destroy(cr);
}

// Emoji, which the CJK face does not hold, fall back to the colour emoji face of the pinned setup:
// drawn in colour, one em wide as the text metrics measure them, on the text's line.
TEST(Renderer, EmojiAreDrawnInColourFromTheEmojiFace)
{
    render::Picture probe(10, 10);
    cairo_t* cr = cairo_create(probe.surface());
    render::TextPainter painter(cr);
    // Three characters of one em each at 20 points make 60.
    EXPECT_NEAR(painter.width("雪😀山", ui::Font::system(20)), 60, 1) << "an emoji takes the 1 em it is measured at";
    cairo_destroy(cr);

    auto root = ground(200, 40);
    auto label = ui::Label::create(ui::Rect(0, 0, 200, 40));
    label->setFont(ui::Font::system(20));
    label->setText("雪😀");
    root->addSubview(label);
    // The ideograph takes points 0 to 20 and the emoji 20 to 40, which the checks below allow one
    // point of slack on either side.
    render::Picture p = render::draw(*root, 2);
    // The emoji's yellow lies in its square, right after the ideograph.
    int minX = p.width(), maxX = -1, minY = p.height(), maxY = -1;
    // Builds the box by hand, since inkBox would take in the black ideograph as well. White fails
    // the test for low blue and black the one for high red, so neither the ground nor the text
    // counts as yellow.
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const ui::Color c = p.pixel(x, y);
            if (c.red > 0.85 && c.green > 0.6 && c.blue < 0.35) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    // maxX keeps its starting value of -1 when no yellow pixel is found.
    ASSERT_GE(maxX, 0) << "the emoji is drawn in colour, not as an empty box";
    EXPECT_GE(minX / p.scale(), 19);
    EXPECT_LE(maxX / p.scale(), 41);
    EXPECT_GT((maxX - minX) / p.scale(), 12);
    // The middle of the emoji, turned from pixels to points, against the middle of the 40-point
    // label.
    EXPECT_NEAR((minY + maxY) / 2.0 / p.scale(), 20, 4) << "on the line, not above or below it";
}

// Emoji of the symbol blocks (with or without the emoji variation selector) are measured as wide
// as they are drawn, so what is laid out after them (a name's gender mark, a bubble's edge) is not
// drawn over them.
TEST(Renderer, SymbolEmojiAreMeasuredAsWideAsTheyAreDrawn)
{
    render::Picture probe(10, 10);
    cairo_t* cr = cairo_create(probe.surface());
    render::TextPainter painter(cr);
    const ui::Font font = ui::Font::system(20);
    // The snowflake is tried with and without the variation selector, and one entry mixes
    // ideographs with two emoji, so that errors in the widths would add up.
    for (const char* text : { "⛷️", "❄️", "❄", "☀️", "⭐", "✅", "⌚", "▶️", "飞狐⛷️❄️", "😀" }) {
        const double drawn = painter.width(text, font), measured = ui::TextMetrics::width(text, font);
        // The two limits differ on purpose. Measuring too little lets the next item cover the
        // emoji, so only 1 point is allowed; measuring too much just leaves a gap, so 4 are.
        EXPECT_GE(measured, drawn - 1) << text << " is drawn wider than it is measured";
        EXPECT_LE(measured, drawn + 4) << text;
    }
    cairo_destroy(cr);
}

// One alignment and the part of the label in which all of its ink must lie.
struct Placement {
    ui::TextAlignment alignment;
    double inkFrom, inkTo; // where the ink lies across the 300-point label, in points
};

// Runs the same test body once for each Placement listed in the instantiation below.
class LabelPlacement : public ::testing::TestWithParam<Placement> {
};

TEST_P(LabelPlacement, TextLiesWhereItsAlignmentPutsIt)
{
    auto root = ground(300, 40);
    auto label = ui::Label::create(ui::Rect(0, 0, 300, 40));
    label->setText("登录滑雪");
    label->setFont(ui::Font::system(20));
    label->setTextAlignment(GetParam().alignment);
    root->addSubview(label);
    auto box = inkBox(render::draw(*root, 2), kWhite);
    ASSERT_TRUE(box);
    // The four ideographs are about 80 points wide in a label of 300, so they take about 0 to 80,
    // 110 to 190 or 220 to 300. Each range fits inside its own third and touches neither of the
    // others.
    EXPECT_GE(box->x(), GetParam().inkFrom);
    EXPECT_LE(box->maxX(), GetParam().inkTo);
    EXPECT_GT(box->width(), 60) << "four ideographs of 20 points";
    EXPECT_NEAR(box->midY(), 20, 4) << "one line, centred in the label's height";
}

INSTANTIATE_TEST_SUITE_P(Renderer, LabelPlacement,
    ::testing::Values(Placement { ui::TextAlignment::Left, 0, 100 }, Placement { ui::TextAlignment::Center, 100, 200 },
        Placement { ui::TextAlignment::Right, 200, 300 }));

TEST(Renderer, LinesBreakWhereTheLayoutMeasuredThem)
{
    auto root = ground(100, 100);
    auto label = ui::Label::create(ui::Rect(0, 0, 100, 100));
    // Zero means no limit on the number of lines.
    label->setNumberOfLines(0);
    label->setFont(ui::Font::system(20));
    label->setText("一二三四五六七八"); // five ideographs a line at 100 points
    root->addSubview(label);
    // Five ideographs of 20 points fill the 100 points, so eight break into a line of five and a
    // line of three.
    ASSERT_EQ(label->displayedLines().size(), 2u);
    render::Picture p = render::draw(*root, 2);
    auto top = inkBox(p, kWhite);
    ASSERT_TRUE(top);
    // The ink is a little lower than the two line boxes, as glyphs do not fill a line's full
    // height: 44 is expected, give or take 6.
    EXPECT_NEAR(top->height(), 2 * 24 - 4, 6) << "two lines of 24 points";
    // The block of both lines is centred in the label's 100 points.
    EXPECT_NEAR(top->midY(), 50, 3);
}

// A label too short for its lines (a three-line signature in a row's one-line title) keeps its
// first line at its top: the text runs on below it, never up over the caption above it.
TEST(Renderer, ALabelTallerThanItsBoundsRunsOnDownward)
{
    auto root = ground(100, 120);
    // Room for one line of 24 points where the text needs three, 72 in all. Centred like a text
    // that fits, it would start at 52 - 36 = 16, well above the label; from the label's top it
    // runs from 40 to 112.
    auto label = ui::Label::create(ui::Rect(0, 40, 100, 24));
    label->setNumberOfLines(0);
    label->setFont(ui::Font::system(20));
    label->setText("一二三四五六七八九十一二"); // three lines of five at 100 points
    root->addSubview(label);
    ASSERT_EQ(label->displayedLines().size(), 3u);
    auto box = inkBox(render::draw(*root, 2), kWhite);
    ASSERT_TRUE(box);
    EXPECT_GE(box->y(), 40) << "nothing above the label";
    EXPECT_GT(box->maxY(), 90) << "three lines of 24 points below its top";
}

// A toast's dark box hides what lies beneath it: the box looks the same over text as over blank
// ground.
TEST(Renderer, NothingBeneathAToastShowsThroughItsBox)
{
    // Builds the same toast over blank ground or over large text, and returns the picture with the
    // toast's box in the root's coordinates.
    auto shoot = [](bool textBeneath) {
        auto root = ground(300, 200);
        if (textBeneath) {
            auto under = ui::Label::create(ui::Rect(0, 60, 300, 80));
            under->setText("0.00 0.00 0.00");
            under->setFont(ui::Font::system(40));
            under->setTextAlignment(ui::TextAlignment::Center);
            root->addSubview(under);
        }
        auto toast = hud::ProgressHud::showHUDAddedTo(*root, false);
        toast->setMode(hud::Mode::Text);
        toast->detailsLabel().setText("登录");
        // Layout has to be done before the return below, where the drawing and the reading of the
        // box may run in either order.
        root->layoutIfNeeded();
        return std::make_pair(render::draw(*root, 2), toast->bezelView().convertRectTo(toast->bezelView().bounds(), root.get()));
    };
    auto [bare, box] = shoot(false);
    auto [covered, same] = shoot(true);
    // The pixels are compared place by place, which only means something if both boxes lie in the
    // same spot.
    ASSERT_EQ(box, same);
    ASSERT_GT(box.width(), 40);
    int differing = 0;
    // Box points times 2 are pixels, and 12 pixels are left out on each side, so the comparison
    // stays 6 points inside the box, away from its corners and smoothed edges.
    for (int y = static_cast<int>(box.y() * 2) + 12; y < static_cast<int>(box.maxY() * 2) - 12; ++y)
        for (int x = static_cast<int>(box.x() * 2) + 12; x < static_cast<int>(box.maxX() * 2) - 12; ++x)
            differing += render_test::distance(bare.pixel(x, y), covered.pixel(x, y)) > 4 ? 1 : 0;
    EXPECT_EQ(differing, 0) << "the box over " << box.x() << "," << box.y() << " " << box.width() << "×" << box.height();
}

TEST(Renderer, AttributedRunsKeepTheirColours)
{
    auto root = ground(200, 30);
    auto label = ui::Label::create(ui::Rect(0, 0, 200, 30));
    ui::AttributedString text;
    // The run gives no font of its own, so the label's 20 points apply. Three ideographs then take
    // 60 points, which puts the change of colour at pixel 120.
    text.append(ui::TextRun { "红红红", std::nullopt, kRed, false, false, std::nullopt, {}, {} });
    text.append(ui::TextRun { "蓝蓝蓝", std::nullopt, kBlue, false, false, std::nullopt, {}, {} });
    label->setFont(ui::Font::system(20));
    label->setAttributedText(text);
    root->addSubview(label);
    render::Picture p = render::draw(*root, 2);
    auto redInk = inkBox(p, kWhite, 40);
    ASSERT_TRUE(redInk);
    // The first half of the ink is red, the second blue.
    int reds = 0, blues = 0;
    for (int x = 0; x < p.width(); ++x)
        for (int y = 0; y < p.height(); ++y) {
            ui::Color c = p.pixel(x, y);
            // A red pixel counts only left of pixel 120 and a blue one only from there on, so
            // swapped colours would leave both counts near zero.
            if (c.red > 0.8 && c.blue < 0.3 && x < 120)
                ++reds;
            if (c.blue > 0.8 && c.red < 0.3 && x >= 120)
                ++blues;
        }
    EXPECT_GT(reds, 100);
    EXPECT_GT(blues, 100);
}

TEST(Renderer, PicturesFitTheirViewAndNamedOnesWithoutAFileAreMarkedBoxes)
{
    auto root = ground(200, 60);
    // Four bytes a pixel, in the order red, green, blue, alpha. Red and blue stay at zero from the
    // vector's own filling.
    std::vector<uint8_t> green(4 * 4 * 4);
    for (size_t i = 0; i < green.size(); i += 4) {
        green[i + 1] = 200;
        green[i + 3] = 255;
    }
    auto fit = ui::ImageView::create(ui::Image::fromPixels(4, 4, green));
    fit->setFrame(ui::Rect(0, 0, 100, 50));
    // The square picture fits the 100 × 50 view as a square of 50, from 25 to 75 across, which
    // leaves the point at 10 empty.
    fit->setContentMode(ui::ContentMode::ScaleAspectFit);
    root->addSubview(fit);
    auto named = ui::ImageView::create(ui::Image::named("helmet_icon"));
    named->setFrame(ui::Rect(120, 0, 60, 60));
    root->addSubview(named);

    render::Picture p = render::draw(*root, 2);
    EXPECT_TRUE(near(p.colorAt({ 50, 25 }), ui::Color::rgb255(0, 200, 0)));
    EXPECT_TRUE(near(p.colorAt({ 10, 25 }), kWhite)) << "aspect fit leaves the sides empty";
    EXPECT_FALSE(near(p.colorAt({ 125, 5 }), kWhite)) << "the placeholder box is tinted";
    EXPECT_TRUE(inkBox(p, p.colorAt({ 125, 5 }), 60)) << "its name is written in it";
}

// A photo in a fixed box keeps its shape: left at scale-to-fill or set to aspect fill it covers
// the box, centred, cut at the box's edges even without clipping; aspect fit shows all of it with
// bands beside it. A colour still stretches to its box.
TEST(Renderer, PhotosInImageViewsKeepTheirShape)
{
    // 128 × 72: a green band on the left, a blue one on the right, red between them.
    const int w = 128, h = 72;
    // The bands make the crop visible: whichever colour shows at a point tells which part of the
    // photo landed there.
    std::vector<uint8_t> photo(static_cast<size_t>(4 * w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* px = &photo[static_cast<size_t>(4 * (y * w + x))];
            // With a width of 128 the green band ends at column 32 and the blue one starts at 96.
            px[0] = x >= w / 4 && x < 3 * w / 4 ? 255 : 0;
            px[1] = x < w / 4 ? 255 : 0;
            px[2] = x >= 3 * w / 4 ? 255 : 0;
            px[3] = 255;
        }
    const ui::Color kGreen = ui::Color::rgb255(0, 255, 0);
    // What one content mode should show at three points on the box's middle line. Without a mode
    // the view keeps the one it was created with.
    struct Case {
        const char* name;
        std::optional<ui::ContentMode> mode;
        ui::Color left, middle, outside; // 4 points into the box, at its middle, and left of it
    } cases[] = {
        { "scale to fill", std::nullopt, kRed, kRed, kWhite },
        { "aspect fill", ui::ContentMode::ScaleAspectFill, kRed, kRed, kWhite },
        { "aspect fit", ui::ContentMode::ScaleAspectFit, kGreen, kRed, kWhite },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = ground(200, 100);
        // A square box: 40 × 40 at (80, 30).
        auto view = ui::ImageView::create(ui::Image::fromPixels(w, h, photo));
        view->setFrame(ui::Rect(80, 30, 40, 40));
        if (c.mode)
            view->setContentMode(*c.mode);
        root->addSubview(view);
        render::Picture p = render::draw(*root, 2);
        // Filling scales the photo by 40 / 72 to about 71 points wide, from 64.4 to 135.6, so its
        // green band ends near 82 and the point at 84 is red. Fitting scales it by 40 / 128, so
        // the green band takes 80 to 90 and the same point is green.
        EXPECT_TRUE(near(p.colorAt({ 84, 50 }), c.left)) << p.colorAt({ 84, 50 }).hexText();
        EXPECT_TRUE(near(p.colorAt({ 100, 50 }), c.middle)) << p.colorAt({ 100, 50 }).hexText();
        // The filled photo would reach left to 64.4 if it were not cut, and its green band would
        // show here.
        EXPECT_TRUE(near(p.colorAt({ 78, 50 }), c.outside)) << "nothing past the box: " << p.colorAt({ 78, 50 }).hexText();
        EXPECT_TRUE(near(p.colorAt({ 100, 28 }), kWhite)) << "nor above it";
        // An empty mode is unequal to any value, so the default case takes the other branch. The
        // fitted photo is 22.5 points high, from 38.75 to 61.25, so 35 is in the band above it,
        // while a filled box is red from its top edge at 30.
        if (c.mode == ui::ContentMode::ScaleAspectFit)
            EXPECT_TRUE(near(p.colorAt({ 100, 35 }), kWhite)) << "a band above the fitted photo";
        else
            EXPECT_TRUE(near(p.colorAt({ 100, 32 }), kRed)) << "the box covered to its top";
    }
    auto root = ground(200, 100);
    auto colour = ui::ImageView::create(ui::Image::withColor(kBlue));
    // A shape of five to one: had the colour kept a square's proportions, the corners checked
    // below would be empty.
    colour->setFrame(ui::Rect(10, 10, 100, 20));
    root->addSubview(colour);
    render::Picture p = render::draw(*root, 2);
    EXPECT_TRUE(near(p.colorAt({ 11, 11 }), kBlue));
    EXPECT_TRUE(near(p.colorAt({ 108, 28 }), kBlue)) << "a colour fills its box";
}

// A picture blown up more than twice over its pixels (a camera's frame filling the screen) is
// drawn smoothly: its pixels' edges blend over more than one of its pixels.
TEST(Renderer, APictureBlownUpIsDrawnSmoothly)
{
    // 8 × 1: four black pixels, then four white.
    std::vector<uint8_t> edge(8 * 4, 255);
    // Only the three colour bytes are set to zero; alpha keeps the 255 it was filled with, so the
    // black is opaque.
    for (int x = 0; x < 4; ++x)
        edge[static_cast<size_t>(4 * x)] = edge[static_cast<size_t>(4 * x + 1)] = edge[static_cast<size_t>(4 * x + 2)] = 0;
    // One picture pixel takes one point, so the scale is also the number of drawn pixels for each
    // picture pixel.
    auto shoot = [&](double scale) {
        auto root = ground(8, 1);
        auto view = ui::ImageView::create(ui::Image::fromPixels(8, 1, edge));
        view->setFrame(ui::Rect(0, 0, 8, 1));
        root->addSubview(view);
        return render::draw(*root, scale);
    };
    // Ten times: the black pixel next to the edge (points 3 to 4) is lightened by the white.
    render::Picture big = shoot(10);
    // 3.5 is the middle of the last black pixel. Drawn as hard squares it would stay black, and
    // plain blending between two neighbours would hardly lighten it there either, so passing 0.2
    // takes a smoothing that reaches further.
    EXPECT_GT(big.colorAt({ 3.5, 0.5 }).red, 0.2) << big.colorAt({ 3.5, 0.5 }).hexText();
    EXPECT_LT(big.colorAt({ 0.5, 0.5 }).red, 0.05) << "the black far from the edge stays black";
    EXPECT_GT(big.colorAt({ 7.5, 0.5 }).red, 0.95) << "and so does the white";
}

// A tall cover behind a wide button: the button shows the cover's middle band at its proportions,
// not the whole cover squeezed; nothing of it spills past the button.
TEST(Renderer, APhotoBehindAButtonFillsItKeepingItsProportions)
{
    auto root = ground(200, 120);
    // 72 × 128: a green band on top and a blue one below, red between them.
    const int w = 72, h = 128;
    // As in the photo test the bands show which part is seen, but here they lie across the
    // picture, with red from row 32 to row 96.
    std::vector<uint8_t> cover(static_cast<size_t>(4 * w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* px = &cover[static_cast<size_t>(4 * (y * w + x))];
            px[0] = y >= h / 4 && y < 3 * h / 4 ? 255 : 0;
            px[1] = y < h / 4 ? 255 : 0;
            px[2] = y >= 3 * h / 4 ? 255 : 0;
            px[3] = 255;
        }
    auto button = ui::Button::create(ui::ButtonType::Custom, ui::Rect(20, 40, 160, 40));
    // Filling the 160-point width scales the cover by 160 / 72, to about 284 points high. The
    // button's 40 points then show about 18 of its rows, from 55 to 73, all of them red. Squeezed
    // to fit, the green and blue bands would be at the edges checked below.
    button->setBackgroundImage(ui::Image::fromPixels(w, h, cover));
    root->addSubview(button);
    auto tinted = ui::Button::create(ui::ButtonType::Custom, ui::Rect(20, 90, 160, 20));
    tinted->setBackgroundImage(ui::Image::withColor(kBlue));
    root->addSubview(tinted);

    render::Picture p = render::draw(*root, 2);
    EXPECT_TRUE(near(p.colorAt({ 100, 42 }), kRed)) << "the top edge shows the middle of the cover: " << p.colorAt({ 100, 42 }).hexText();
    EXPECT_TRUE(near(p.colorAt({ 100, 78 }), kRed)) << "and so does the bottom edge";
    EXPECT_TRUE(near(p.colorAt({ 21, 60 }), kRed)) << "the whole width is covered";
    EXPECT_TRUE(near(p.colorAt({ 100, 30 }), kWhite)) << "nothing above the button";
    EXPECT_TRUE(near(p.colorAt({ 100, 85 }), kWhite)) << "nor below it";
    EXPECT_TRUE(near(p.colorAt({ 21, 100 }), kBlue)) << "a colour still fills its button";
}

// An inline picture is drawn in the square its text keeps for it (here a name without a drawing:
// its tinted box), standing on the line as the text does.
TEST(Renderer, TextWithAnInlinePictureDrawsThePicture)
{
    auto root = ground(200, 40);
    auto label = ui::Label::create(ui::Rect(0, 0, 200, 40));
    ui::AttributedString text;
    text.append(ui::TextRun { "点击", ui::Font::system(20), kBlack, false, false, std::nullopt, {}, {} });
    // The inline picture is a run of its own, whose text is the single object replacement
    // character. It holds the place of a square 24 points wide.
    ui::TextRun picture;
    picture.text = "\uFFFC";
    picture.attachmentImage = "no_such_picture";
    picture.attachmentSide = 24;
    text.append(picture);
    text.append(ui::TextRun { "重连", ui::Font::system(20), kBlack, false, false, std::nullopt, {}, {} });
    label->setFont(ui::Font::system(20));
    label->setAttributedText(text);
    root->addSubview(label);

    render::Picture p = render::draw(*root, 2);
    // The picture's square follows the two ideographs (40 points of text): between them and the
    // next two, the box's light grey fill (its tint at 15 % over white) covers most of it.
    const ui::Color fill = ui::Color::rgb255(238, 238, 239);
    // Counts the pixels near the fill colour between two horizontal positions given in points,
    // over the picture's whole height.
    auto tintedIn = [&](double fromX, double toX) {
        int n = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = static_cast<int>(fromX * 2); x < static_cast<int>(toX * 2); ++x)
                n += near(p.pixel(x, y), fill, 5) ? 1 : 0;
        return n;
    };
    // The square runs from 40 to 64, and the count stays 4 points inside it. The bar is half of an
    // area of 16 × 18 points, at 4 pixels to a square point: 576 pixels.
    EXPECT_GT(tintedIn(44, 60), 16 * 18 * 4 / 2) << "the picture is drawn, not only its place kept";
    // The smoothed edges of black glyphs can hold a few greys near the fill colour, so the text
    // may have some matches, but under a fifth as many.
    EXPECT_LT(tintedIn(0, 40), tintedIn(44, 60) / 5) << "not over the text before it";
}

// A focused text view shows its caret after its text, and at its start when empty.
TEST(Renderer, AFocusedTextViewShowsItsCaret)
{
    auto window = ui::Window::create(ui::Rect(0, 0, 200, 200));
    window->makeKeyAndVisible();
    // The view sits in a key window, so that it can take the focus that the caret depends on.
    auto view = ui::TextView::create(ui::Rect(0, 0, 200, 200));
    view->setFont(ui::Font::system(20));
    // Without the inset the first line starts at 0, so the caret's place follows from the line
    // height and the text alone.
    view->textContainerInset = {};
    window->addSubview(view);
    // Only the caret is blue: the text is black.
    auto blueOnly = [](const render::Picture& p) -> std::optional<ui::Rect> {
        // The same search as inkBox, but for pixels near one colour instead of pixels unlike the
        // ground, so that the text does not widen the box.
        int minX = p.width(), minY = p.height(), maxX = -1, maxY = -1;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                if (near(p.pixel(x, y), ui::Color::rgb255(0, 122, 255), 30)) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
        if (maxX < 0)
            return std::nullopt;
        return ui::Rect(minX / p.scale(), minY / p.scale(), (maxX - minX + 1) / p.scale(), (maxY - minY + 1) / p.scale());
    };

    EXPECT_FALSE(blueOnly(render::draw(*window, 2))) << "no caret while not focused";
    ASSERT_TRUE(view->becomeFirstResponder());
    auto empty = blueOnly(render::draw(*window, 2));
    ASSERT_TRUE(empty) << "the empty view shows its caret";
    // The 5 points are the padding a line keeps at its start even with no inset.
    EXPECT_NEAR(empty->x(), 5, 1);
    EXPECT_NEAR(empty->y(), 0, 1);
    view->setText("雪道\n滑雪");
    auto typed = blueOnly(render::draw(*window, 2));
    ASSERT_TRUE(typed);
    // The line break puts the caret one line of 24 points down. The two ideographs before it take
    // 40 points after the padding of 5, which gives 45 across.
    EXPECT_NEAR(typed->y(), 24, 1) << "on the second line";
    EXPECT_NEAR(typed->x(), 45, 3) << "after its two characters";
    view->resignFirstResponder();
}

// A text view's reserved bottom (a counter's line) holds no text: a long text is cut above it,
// and typing scrolls the caret's line up above it.
TEST(Renderer, ATextViewKeepsItsReservedBottomFreeOfText)
{
    auto window = ui::Window::create(ui::Rect(0, 0, 200, 120));
    window->makeKeyAndVisible();
    window->setBackgroundColor(kWhite);
    auto view = ui::TextView::create(ui::Rect(0, 0, 200, 120));
    view->setFont(ui::Font::system(20));
    // A content inset of the same size as the reserved bottom is set from the start. The first
    // check shows that the inset alone does not keep the text out of the last 25 points.
    view->setContentInset({ 0, 0, 25, 0 });
    window->addSubview(view);
    // The box is 200 points less a padding of 5 on each side. Nine ideographs take 180 of the 190,
    // and a tenth would not fit, so each copy of the string makes exactly one line.
    const std::string line = "雪道滑雪雪道滑雪雪"; // nine ideographs: a line of the 190-point box
    // Counts dark pixels between two heights given in points. Red alone is tested, and the caret's
    // blue has none, so a caret would count as ink too.
    auto inkIn = [](const render::Picture& p, double fromY, double toY) {
        int ink = 0;
        for (int y = static_cast<int>(fromY * p.scale()); y < static_cast<int>(toY * p.scale()); ++y)
            for (int x = 0; x < p.width(); ++x)
                ink += p.pixel(x, y).red < 0.6 ? 1 : 0;
        return ink;
    };
    std::string text;
    for (int i = 0; i < 8; ++i)
        text += line;
    view->setText(text);
    // Eight lines of 24 points are 192 high, more than the view's 120, so there is text to show in
    // the last 25 points.
    EXPECT_GT(inkIn(render::draw(*window, 2), 95, 120), 0) << "without a reserved bottom the text runs to the edge";

    view->setReservedBottom(25);
    render::Picture cut = render::draw(*window, 2);
    EXPECT_EQ(inkIn(cut, 95, 120), 0) << "the reserved line is empty";
    EXPECT_GT(inkIn(cut, 80, 95), 0) << "the text shows right above it";

    // Emptied and focused, so that the same eight lines now come in through insertText, which
    // moves the caret along, and not through setText.
    view->setText("");
    ASSERT_TRUE(view->becomeFirstResponder());
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(view->insertText(line));
    EXPECT_EQ(view->contentOffset().y, view->maximumOffsetY()) << "typing follows the caret to the end";
    EXPECT_EQ(view->contentOffset().y, 8 * 24 + 16 + 25 - 120);
    render::Picture typed = render::draw(*window, 2);
    EXPECT_EQ(inkIn(typed, 95, 120), 0);
    // The caret stands at the end of the eighth line: 8 + 7 × 24 points into the text, drawn
    // where the scrolled view shows it, above the reserved line.
    std::optional<double> caretTop;
    // Goes down row by row. The inner break leaves only the row, and the condition on caretTop
    // then ends the outer loop, so the value is the caret's upper end.
    for (int y = 0; y < typed.height() && !caretTop; ++y)
        for (int x = 0; x < typed.width(); ++x)
            if (near(typed.pixel(x, y), ui::Color::rgb255(0, 122, 255), 30)) {
                caretTop = y / typed.scale();
                break;
            }
    ASSERT_TRUE(caretTop) << "the caret's line is in sight";
    // 8 + 168 - 113 = 63, so the caret's line ends at 87, above the 95 where the reserved part
    // begins.
    EXPECT_NEAR(*caretTop, 8 + 7 * 24 - view->contentOffset().y, 1);
    EXPECT_LE(*caretTop + 24, 95);
    view->resignFirstResponder();
}

// A one-line field holding more than it shows: while it is edited it scrolls so that the end
// of what is typed and the caret show; left alone it shows the start.
TEST(Renderer, AFocusedFieldScrollsToTheCaretAtTheEndOfALongText)
{
    auto window = ui::Window::create(ui::Rect(0, 0, 200, 100));
    window->makeKeyAndVisible();
    auto field = ui::TextField::create(ui::Rect(0, 0, 200, 40));
    window->addSubview(field);
    // Low dots first, tall letters last: what shows on the right tells which end is in view.
    field->setText(std::string(120, '.') + "HHHHHHHHHH");
    // The ink in the field's right quarter, above the dots' line.
    auto tallInk = [&] {
        // Draws anew at each call, so the same function shows the field before and after it is
        // focused.
        render::Picture p = render::draw(*window, 2);
        int tall = 0;
        // Columns 300 to 390 are points 150 to 195, and rows above 34 are the first 17 points,
        // higher than the dots stand. Asking for low blue as well as low red keeps the blue caret
        // out of the count.
        for (int y = 0; y < 80; ++y)
            for (int x = 300; x < 390; ++x)
                tall += p.pixel(x, y).red < 0.5 && p.pixel(x, y).blue < 0.5 && y < 34;
        return tall;
    };
    // The text is longer than the field and unfocused, so the tall letters lie beyond its right
    // edge and must not show.
    EXPECT_EQ(tallInk(), 0) << "not edited: the dots at the start show";
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_GT(tallInk(), 20) << "edited: the tall letters at the end show";
    // Looks along row 40, which is 20 points down and so the middle of the field, and keeps the
    // last column in the caret's colour.
    auto caret = [&] {
        render::Picture p = render::draw(*window, 2);
        std::optional<int> at;
        for (int x = 0; x < p.width(); ++x)
            if (near(p.pixel(x, 40), ui::Color::rgb255(0, 122, 255), 30))
                at = x;
        return at;
    };
    auto end = caret();
    ASSERT_TRUE(end);
    // The picture is 400 pixels wide, so the caret must be within the last 15 points.
    EXPECT_GT(*end, 370) << "the caret stands at the right edge, after the last letter";
    // Moves the caret to just after the fifth dot, which the scrolled field no longer shows; it
    // has to scroll back for the caret to be found at all.
    field->setSelectedRange(ui::TextRange { 5, 0 });
    auto early = caret();
    ASSERT_TRUE(early) << "a caret near the start scrolls back into view";
    EXPECT_LT(*early, 60);
    field->resignFirstResponder();
}

// A focused field draws only the text around its caret: a field holding a long text shows what
// a field holding only the part that fits would show, at the end and with the caret inside.
TEST(Renderer, AFocusedFieldWithALongTextShowsWhatAShortOneWouldAroundTheCaret)
{
    auto window = ui::Window::create(ui::Rect(0, 0, 200, 50));
    window->makeKeyAndVisible();
    auto field = ui::TextField::create(ui::Rect(0, 0, 200, 40));
    window->addSubview(field);
    std::string filler, fillerEnd; // and its last dozen words
    // Makes 2000 words, of which the last 12 also stay apart in fillerEnd. The short text of the
    // first case ends with the same words as the long one, so both should look alike near the
    // caret.
    for (int i = 0; i < 2000; ++i)
        (i < 1988 ? filler : fillerEnd) += i % 3 ? "雪 " : "ski😀";
    filler += fillerEnd;
    const std::string end = "powder 雪道 HHH", start = "雪道 powder day on the slopes of 北大湖 all morning";
    // Each case pairs a long text with a short one that should look the same around the caret. The
    // carets differ in number because the long text has more in front of its caret.
    struct Case {
        const char* name;
        // The short text of the second case ends with the first 300 bytes of the filler. Three
        // words of it take 7 + 4 + 4 = 15 bytes, so the cut falls after 20 full rounds and splits
        // no character.
        std::string longText, shortText;
        size_t longCaret, shortCaret; // UTF-16
        bool secure;
    } cases[] = {
        { "the caret at the end", filler + end, fillerEnd + end, 0, 0, false },
        { "the caret inside", filler + start + filler, start + filler.substr(0, 300), 0, 0, false },
        { "a password", std::string(5000, 'x') + "yz", std::string(60, 'x') + "yz", 0, 0, true },
    };
    // The carets that depend on the texts are set once the array exists. In the first case they
    // stand at the end of each text.
    cases[0].longCaret = core::text::utf16Length(cases[0].longText);
    cases[0].shortCaret = core::text::utf16Length(cases[0].shortText);
    // The caret stands right before the words that the short text begins with, so its partner in
    // the short text keeps the 0 it was given.
    cases[1].longCaret = core::text::utf16Length(filler);
    // The password texts are plain ASCII, one unit a letter: 5000 + 2 and 60 + 2.
    cases[2].longCaret = 5002;
    cases[2].shortCaret = 62;
    // Reuses the one focused field for both texts. The caret is placed after the text, since its
    // position only makes sense in the text it belongs to.
    auto picture = [&](const std::string& text, size_t caret, bool secure) {
        field->secureTextEntry = secure;
        field->setText(text);
        field->setSelectedRange(ui::TextRange { caret, 0 });
        return render::draw(*field, 2);
    };
    ASSERT_TRUE(field->becomeFirstResponder());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const render::Picture seen = picture(c.longText, c.longCaret, c.secure);
        const render::Picture expected = picture(c.shortText, c.shortCaret, c.secure);
        ASSERT_EQ(seen.width(), expected.width());
        int ink = 0, differing = 0;
        for (int y = 0; y < seen.height(); ++y)
            for (int x = 0; x < seen.width(); ++x) {
                // The field is drawn alone on a clear ground, so alpha tells ink from ground
                // whatever the ink's colour.
                ink += expected.pixel(x, y).alpha > 0.5;
                differing += !near(seen.pixel(x, y), expected.pixel(x, y), 60);
            }
        // Makes sure that there is text to compare, as two blank pictures would also differ by
        // nothing.
        EXPECT_GT(ink, 500) << "the text shows";
        EXPECT_LT(differing, 40) << "of " << ink << " pixels of ink";
    }
    field->resignFirstResponder();
}

TEST(Renderer, FieldsShowPlaceholderTextAndTheCaret)
{
    auto window = ui::Window::create(ui::Rect(0, 0, 200, 100));
    window->makeKeyAndVisible();
    auto empty = ui::TextField::create(ui::Rect(0, 0, 200, 40));
    empty->setPlaceholder("请输入手机号");
    window->addSubview(empty);
    auto typed = ui::TextField::create(ui::Rect(0, 50, 200, 40));
    typed->setText("139");
    window->addSubview(typed);
    ASSERT_TRUE(typed->becomeFirstResponder());

    render::Picture p = render::draw(*window, 2);
    // Drawn on its own the field has a clear ground, so any visible pixel belongs to the field
    // itself.
    auto placeholder = inkBox(render::draw(*empty, 2), ui::Color::clear(), 20);
    ASSERT_TRUE(placeholder);
    // Searches the window's first 40 points, where only the field with the placeholder lies; the
    // typed black text starts below them.
    int darkest = 255;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 400; ++x)
            darkest = std::min(darkest, static_cast<int>(p.pixel(x, y).red * 255));
    EXPECT_GT(darkest, 100) << "the placeholder is grey, not black";
    auto text = inkBox(render::draw(*typed, 2), ui::Color::clear(), 20);
    ASSERT_TRUE(text);
    bool caret = false;
    // The ink box of the focused field can include the caret itself, so the search starts 3 points
    // before its right end. Row 140 is 70 points down, the middle of a field that runs from 50 to
    // 90.
    for (int x = static_cast<int>((text->maxX() - 3) * 2); x < p.width(); ++x)
        caret = caret || near(p.pixel(x, 140), ui::Color::rgb255(0, 122, 255), 30);
    EXPECT_TRUE(caret) << "the focused field shows its caret after the text";
    empty->removeFromSuperview();
    typed->resignFirstResponder();
}

TEST(Renderer, ControlsBadgesAndMapLinesHaveTheirLooks)
{
    auto root = ground(320, 140);
    auto on = ui::Switch::create();
    on->setFrame(ui::Rect(0, 0, 51, 31));
    on->setOn(true);
    root->addSubview(on);
    auto bar = ui::TabBar::create(ui::Rect(0, 40, 320, 49));
    auto item = std::make_shared<ui::TabBarItem>("设备", ui::Image::named("tab_device"), ui::Image::named("tab_device_s"));
    item->setBadgeValue("3");
    bar->setItems({ item });
    root->addSubview(bar);
    auto map = maps::MapView::create(ui::Rect(0, 100, 320, 40));
    root->addSubview(map);
    // The tab bar's button and the map need their frames before the conversions below can use
    // them.
    root->layoutIfNeeded();

    struct Lines : maps::MapViewDelegate {
        // The map asks for a renderer for its overlay. The cast expects a polyline, the only kind
        // this test adds.
        std::shared_ptr<maps::OverlayRenderer> rendererForOverlay(maps::MapView&, const std::shared_ptr<maps::Overlay>& o) override
        {
            auto r = std::make_shared<maps::PolylineRenderer>(std::dynamic_pointer_cast<maps::Polyline>(o));
            r->strokeColor = ui::Color::rgb255(255, 0, 0);
            r->lineWidth = 6;
            return r;
        }
    };
    // Held here until the end of the test, so the delegate is there when the map is drawn.
    auto lines = std::make_shared<Lines>();
    map->setDelegate(lines);
    // Turns two points of the map's view into coordinates, so the line's place on the screen is
    // known whatever region the map shows: 20 points down in a map that starts at 100, which is
    // 120 in the root.
    loc::Coordinate west = map->convertPointToCoordinate({ 20, 20 }), east = map->convertPointToCoordinate({ 300, 20 });
    map->addOverlay(maps::Polyline::create({ west, east }));

    render::Picture p = render::draw(*root, 2);
    EXPECT_TRUE(near(p.colorAt({ 10, 15 }), ui::Color::rgb255(52, 199, 89))) << "a switch that is on is green";
    // The picture's box lies several views deep, so it is converted to the root's coordinates
    // before the badge is looked for by its upper right corner.
    ui::Rect image = bar->buttonAt(0)->imageView().convertRectTo(bar->buttonAt(0)->imageView().bounds(), root.get());
    EXPECT_TRUE(near(p.colorAt({ image.maxX() + 2, image.y() - 2 }), ui::Color::rgb255(255, 59, 48), 20)) << "the badge is red";
    EXPECT_TRUE(near(p.colorAt({ 160, 120 }), kRed, 20)) << "the line crosses the map";
    // 15 points above a line only 6 wide, so red here would mean that more than the line was
    // painted.
    EXPECT_FALSE(near(p.colorAt({ 160, 105 }), kRed, 60)) << "the ground around it is the map's";
}

// The darkest red channel (0–255) inside a box of points.
int darkestIn(const render::Picture& p, const ui::Rect& box)
{
    // Starts from white, which is also the answer for a box that holds no pixels.
    int darkest = 255;
    double s = p.scale();
    for (int y = static_cast<int>(box.y() * s); y < static_cast<int>(box.maxY() * s); ++y)
        for (int x = static_cast<int>(box.x() * s); x < static_cast<int>(box.maxX() * s); ++x)
            darkest = std::min(darkest, static_cast<int>(p.pixel(x, y).red * 255));
    return darkest;
}

TEST(Renderer, ControlPartsTakeTheirPlacesAndStates)
{
    auto root = ground(400, 240);
    // Makes three buttons with the same title and normal colour, so the differences in darkness
    // below come from their state and from the look set for it.
    auto titled = [&](ui::Rect frame, bool enabled) {
        auto b = ui::Button::create(ui::ButtonType::Custom, frame);
        b->setTitle("立即预约");
        b->setTitleColor(kBlack);
        b->setEnabled(enabled);
        root->addSubview(b);
        return b;
    };
    auto enabled = titled(ui::Rect(0, 0, 120, 40), true);
    auto disabled = titled(ui::Rect(130, 0, 120, 40), false);
    auto ownLook = titled(ui::Rect(260, 0, 120, 40), false);
    // Gives this button a title colour of its own for the disabled state, and it is this that must
    // keep the renderer from dimming it.
    ownLook->setTitleColor(kBlack, ui::ControlState::Disabled);
    // A square picture stretched over a wide button, as the phone fills it.
    auto slot = ui::Button::create(ui::ButtonType::Custom, ui::Rect(0, 50, 160, 70));
    slot->setBackgroundImage(ui::Image::named("buttonBG_Selected"));
    root->addSubview(slot);
    // A field's left view is drawn and the text starts after it.
    auto field = ui::TextField::create(ui::Rect(200, 60, 180, 40));
    // 30 points square at the left of a field that starts at 200 and has its middle at 80, so the
    // sample at (215, 80) falls in its centre.
    auto pen = ui::View::create(ui::Rect(0, 0, 30, 30));
    pen->setBackgroundColor(kRed);
    field->leftView = pen;
    field->leftViewMode = ui::TextFieldViewMode::Always;
    field->setText("评论");
    root->addSubview(field);
    root->layoutIfNeeded();

    render::Picture p = render::draw(*root, 2);
    int normal = darkestIn(p, enabled->frame());
    EXPECT_LT(normal, 60) << "the enabled title is black";
    // Compared with the enabled title and not with a fixed grey: the dimmed one must be at least
    // 80 steps lighter.
    EXPECT_GT(darkestIn(p, disabled->frame()), normal + 80) << "a disabled button's title is dimmed";
    EXPECT_LT(darkestIn(p, ownLook->frame()), 60) << "a disabled look of the button's own is shown as it is";
    // The slot is 160 points wide, so 6 and 154 are equally far from its two ends, on its middle
    // line at 50 + 35 = 85.
    EXPECT_TRUE(near(p.colorAt({ 6, 85 }), ui::Color::rgb255(0xA0, 0xC7, 0x28), 20)) << "the picture reaches the button's left end";
    EXPECT_TRUE(near(p.colorAt({ 154, 85 }), ui::Color::rgb255(0xA0, 0xC7, 0x28), 20)) << "and its right end";
    EXPECT_TRUE(near(p.colorAt({ 215, 80 }), kRed)) << "the left view is drawn";
    auto text = inkBox(render::draw(*field, 2), ui::Color::clear(), 20);
    ASSERT_TRUE(text);
    // The field is drawn alone here, so positions count from its own left edge. Ink before 5 must
    // be the left view, as the text only starts after it.
    EXPECT_LT(text->x(), 5) << "the left view is part of the field's picture";
}

TEST(Renderer, TabItemsStandTheirPictureAboveTheirTitle)
{
    // A shift of the title and insets for the picture; a negative vertical shift moves the title
    // up towards the picture.
    struct Case {
        const char* name;
        ui::Point titleAdjustment;
        ui::EdgeInsets imageInsets;
    };
    const Case cases[] = {
        { "plain", { 0, 0 }, {} },
        { "title raised by 4", { 0, -4 }, {} },
        { "picture raised by 10", { 0, -4 }, { -10, 0, 10, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bar = ui::TabBar::create(ui::Rect(0, 0, 320, 49));
        auto item = std::make_shared<ui::TabBarItem>("圈子", ui::Image::named("tabBar01_icon"), ui::Image::named("tabBar01_icon_sel"));
        item->setTitlePositionAdjustment(c.titleAdjustment);
        // In the last case the insets are -10 above and 10 below, which moves the picture up by 10
        // and keeps its height.
        item->setImageInsets(c.imageInsets);
        bar->setItems({ item });
        bar->layoutIfNeeded();
        auto& button = *bar->buttonAt(0);
        ui::Rect image = button.imageView().frame(), title = button.titleLabel().frame();
        EXPECT_GT(image.height(), 0);
        // Checked on the laid-out frames instead of pixels, so even empty margins of the picture
        // and the title may not overlap.
        EXPECT_LE(image.maxY(), title.minY()) << "no overlap";
        // The picture may stand out of the bar by as much as the raised case moves it, 10 points,
        // and no further.
        EXPECT_GE(image.minY(), -10);
        EXPECT_LE(title.maxY(), ui::TabBar::Height);
    }
}

TEST(Renderer, WhatViewsDrawThemselvesIsDrawn)
{
    auto root = ground(100, 100);
    root->drawHandler = [](ui::View&, ui::Canvas& canvas, const ui::Rect&) {
        canvas.fillEllipse(ui::Rect(0, 0, 40, 40), ui::Color::rgb255(0, 0, 255));
        // Angles run from 0 to π with y pointing down, so the arc passes through the bottom of the
        // circle: (70, 90) is on it and (70, 50), at the top, is not.
        canvas.strokeArc({ 70, 70 }, 20, 0, M_PI, ui::Color::rgb255(255, 0, 0), 4);
    };
    // Marks the view for drawing now that it has a handler.
    root->setNeedsDisplay();
    render::Picture p = render::draw(*root, 2);
    EXPECT_TRUE(near(p.colorAt({ 20, 20 }), kBlue));
    // The point is about 25 from the ellipse's centre at (20, 20), outside its radius of 20 but
    // inside its box.
    EXPECT_TRUE(near(p.colorAt({ 2, 2 }), kWhite)) << "an ellipse, not its box";
    EXPECT_TRUE(near(p.colorAt({ 70, 90 }), kRed, 30)) << "the lower half circle";
    EXPECT_TRUE(near(p.colorAt({ 70, 50 }), kWhite));
}

TEST(Renderer, SnapshotsArePngImagesAndFilesRoundTrip)
{
    auto v = ground(30, 20, kBlue);
    // Three pixels to a point, yet the size checked below stays in points, 30 × 20.
    auto image = ui::snapshot(*v, 3);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size().width, 30);
    EXPECT_EQ(image->size().height, 20);
    // A PNG file starts with one byte that is not text, followed by these three letters.
    EXPECT_EQ(image->data().substr(1, 3), "PNG");

    // mkdtemp writes the chosen name over the six X, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/firna-render-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    std::string path = std::string(folder) + "/blue.png";
    render::Picture p = render::draw(*v, 1);
    ASSERT_TRUE(p.writePng(path));
    render::Picture back = render::Picture::readPng(path);
    // No tolerance: PNG loses nothing, so a picture read back must match pixel for pixel.
    EXPECT_EQ(back.differenceFrom(p, 0), 0);
    std::string error;
    // The folder does not exist. Writing must report this by its result and a message, and the
    // reading below must give a null picture.
    EXPECT_FALSE(p.writePng(std::string(folder) + "/missing/blue.png", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(render::Picture::readPng(std::string(folder) + "/missing.png").isNull());
    // The file goes first, because rmdir removes only an empty folder.
    std::remove(path.c_str());
    rmdir(folder);
}

}
