/*
 * Drags a lock slider and records what it tells its delegate, then checks the same geometry
 * through direct value changes, and last the arcs a progress ring paints. The slider's value is
 * the thumb centre's place divided by the bar's width, so at rest it is 20 / 300 and not 0. Ring
 * tests need no screen: they read the drawing operations back.
 */
#include "AppHarness.h"

#include "firna/skiing/HBLockSliderView.h"
#include "firna/skiing/HWCircleView.h"
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

// Counts the moves and keeps the value at each release, so a test can tell one release from
// several.
class Releases : public HBLockSliderDelegate {
public:
    void sliderValueChanging(HBLockSliderView&) override { ++moves; }
    void sliderEndValueChanged(HBLockSliderView& slider) override { released.push_back(slider.value()); }
    int moves = 0;
    std::vector<double> released;
};

// A 300 × 50 slider with a 40-point thumb picture, on screen.
class Slider : public testing_support::ScreenTest {
protected:
    void SetUp() override
    {
        auto& screen = app.showRoot<ui::ViewController>();
        slider = HBLockSliderView::create(ui::Rect { 20, 100, 300, 50 });
        // The picture is registered before it is looked up by name; its width of 40 gives the half
        // thumb of 20 used in the numbers below.
        ui::Image::registerNamed("thumb40", { 40, 40 });
        slider->setThumbImage(ui::Image::named("thumb40"));
        slider->setText("向右滑动解锁 >>");
        slider->delegate = &delegate;
        screen.view()->addSubview(slider);
        app.settle();
    }
    std::shared_ptr<HBLockSliderView> slider;
    Releases delegate;
};

TEST_F(Slider, ReleasedWithinHalfAThumbOfTheEndItUnlocks)
{
    // The thumb's centre starts at x 20; the end counts from x ≥ 300 − 20.
    struct Case {
        // 20 + 259 = 279 falls short of 280 and reports 0.93; 20 + 260 = 280 reports exactly 1;
        // 400 runs past the end and also reports 1.
        double dx;
        bool one;
    } cases[] = { { 259, false }, { 260, true }, { 400, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        delegate.released.clear();
        ASSERT_TRUE(driver.raw().drag("#thumbView", ui::Point { c.dx, 0 }));
        ASSERT_EQ(delegate.released.size(), 1u);
        EXPECT_EQ(delegate.released[0] == 1.0, c.one) << delegate.released[0];
        // It slides back by itself.
        app.advance(0.5);
        EXPECT_EQ(slider->value(), 20.0 / 300.0);
        EXPECT_EQ(slider->thumbView().frame().origin.x, 0);
    }
    EXPECT_GT(delegate.moves, 0);
    // A drag that starts on the bar rather than the thumb moves nothing.
    delegate.released.clear();
    ASSERT_TRUE(driver.raw().drag("#hintLabel", ui::Point { 100, 0 }));
    EXPECT_TRUE(delegate.released.empty());
}

TEST_F(Slider, WithoutThumbBackTheThumbStaysWhereItWasLetGo)
{
    slider->thumbBack = false;
    ASSERT_TRUE(driver.raw().drag("#thumbView", ui::Point { 100, 0 }));
    app.advance(1);
    // The fill reaches the thumb's centre, 20 + 100 = 120, while the thumb's left edge is at 120 −
    // 20 = 100.
    EXPECT_DOUBLE_EQ(slider->fillView().frame().size.width, 120);
    EXPECT_DOUBLE_EQ(slider->thumbView().frame().origin.x, 100);
}

TEST_F(Slider, SetValuePlacesTheThumb)
{
    struct Case {
        double value;
        double fill;
        // Values are held within 0 to 1 and the thumb within the bar: 1.7 fills 300, but the thumb
        // stops at 300 − 40 = 260, and −1 leaves it at 0 rather than −20.
        double thumbX;
    } cases[] = { { 0.5, 150, 130 }, { 1.7, 300, 260 }, { -1, 0, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        slider->setSliderValue(c.value);
        EXPECT_DOUBLE_EQ(slider->fillView().frame().size.width, c.fill);
        EXPECT_DOUBLE_EQ(slider->thumbView().frame().origin.x, c.thumbX);
    }
    bool finished = false;
    slider->setSliderValue(0.5, true, [&](bool f) { finished = f; });
    EXPECT_FALSE(finished);
    app.advance(0.5);
    EXPECT_TRUE(finished);
}

TEST(SliderPlain, AThumbWithoutAPictureIsFifteenPointsWide)
{
    auto slider = HBLockSliderView::create(ui::Rect { 0, 0, 200, 40 });
    EXPECT_DOUBLE_EQ(slider->thumbView().frame().size.width, 15);
    slider->setSliderValue(1);
    EXPECT_DOUBLE_EQ(slider->value(), 1);
    EXPECT_DOUBLE_EQ(slider->thumbView().frame().origin.x, 185);
}

TEST(Ring, DrawsTheTrackAndTheArcFromTwelveOClock)
{
    auto ring = HWCircleView::create(ui::Rect { 0, 0, 74, 74 });
    ring->progerWidth = 2;
    auto arcs = [&] {
        std::vector<ui::Canvas::Op> out;
        for (auto& op : ring->drawing().ops())
            if (op.kind == ui::Canvas::Op::Kind::StrokeArc)
                out.push_back(op);
        return out;
    };
    ASSERT_EQ(arcs().size(), 1u); // progress 0: the track only
    // The stroke lies inside the bounds, half its width in on each side: 74 − 2 = 72.
    EXPECT_DOUBLE_EQ(arcs()[0].rect.size.width, 72);
    ring->setProgress(0.25);
    auto drawn = arcs();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_DOUBLE_EQ(drawn[1].startAngle, -std::numbers::pi / 2);
    // A quarter turn from the top: −π/2 + 0.25 · 2π = 0.
    EXPECT_DOUBLE_EQ(drawn[1].endAngle, 0); // 3 o'clock
    ring->setProgress(1.4);
    // Progress above 1 is held at one full turn, so the arc does not overlap itself.
    EXPECT_DOUBLE_EQ(arcs()[1].endAngle - arcs()[1].startAngle, 2 * std::numbers::pi);
}

}
