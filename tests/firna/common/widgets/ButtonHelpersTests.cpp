/*
 * Tests the helpers that give a button a wider touch area, an arrangement of title and image, and
 * a replaceable click callback. Buttons are placed in the fixture's root view, then either tapped
 * through its driver or asked for their geometry. There are two separate layout routes: edge
 * insets, which show in the frames after a layout pass, and a button style with a spacing, which
 * answers directly for a content rectangle. Their style numbers do not match throughout, since the
 * image goes right of the title with 0 on the first route and with 1 on the second.
 */
#include "PopupFixture.h"

#include "firna/common/ButtonClickRange.h"
#include "firna/common/ButtonStyle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace {

class ButtonHelpers : public PopupFixture {
protected:
    // All buttons get the same title, which the driver uses to find one, so a test that taps by
    // title should add a single button.
    std::shared_ptr<ui::Button> addButton(ui::Rect frame)
    {
        auto button = ui::Button::create(ui::ButtonType::Custom, frame);
        button->setTitle("确定");
        root->view()->addSubview(button);
        return button;
    }
};

}

TEST_F(ButtonHelpers, HitAreaReachesBeyondTheFrameUnlessDisabledOrHidden)
{
    auto button = addButton(ui::Rect(100, 100, 40, 40));
    int taps = 0;
    button->addTarget(ui::ControlEvent::TouchUpInside, [&](ui::Control&) { ++taps; });
    // pointInside takes the button's own coordinates, so this point lies 5 to the left of the
    // frame.
    EXPECT_FALSE(button->pointInside({ -5, 20 })) << "the platform's test by default";

    // Negative insets widen the area: a 40-point side now reaches from -10 to 50, so 49.5 is
    // inside and 50.5 is not.
    setHitTestEdgeInsets(*button, { -10, -10, -10, -10 });
    EXPECT_EQ(hitTestEdgeInsets(*button), (ui::EdgeInsets { -10, -10, -10, -10 }));
    EXPECT_TRUE(button->pointInside({ -9.5, -9.5 }));
    EXPECT_TRUE(button->pointInside({ 49.5, 49.5 }));
    EXPECT_FALSE(button->pointInside({ 50.5, 20 }));
    // The driver's point is in the root's coordinates; with the frame at 100, 100 it is -5, 20
    // inside the button.
    ASSERT_TRUE(driver->tapAt({ 95, 120 }));
    EXPECT_EQ(taps, 1) << "a tap 5 points left of the frame reaches the button";

    // A disabled button falls back to the platform's test: the extra margin is lost, but a point
    // within the frame still counts.
    button->setEnabled(false);
    EXPECT_FALSE(button->pointInside({ -5, 20 }));
    EXPECT_TRUE(button->pointInside({ 5, 20 }));
    button->setEnabled(true);
    // Enabled again first, so that hiding alone has to account for the lost margin.
    button->setHidden(true);
    EXPECT_FALSE(button->pointInside({ -5, 20 }));

    // Positive insets shrink the area.
    auto small = addButton(ui::Rect(0, 0, 40, 40));
    // Insets of 10 leave the span from 10 to 30 on a 40-point side.
    setHitTestEdgeInsets(*small, { 10, 10, 10, 10 });
    EXPECT_FALSE(small->pointInside({ 5, 20 }));
    EXPECT_TRUE(small->pointInside({ 15, 20 }));
}

TEST_F(ButtonHelpers, EdgeInsetsForTheFourArrangements)
{
    ui::Size title { 40, 20 }, image { 16, 12 };
    // Insets run top, left, bottom, right, with a space of 4. In style 0 the title moves left by
    // the image width plus half the space, 16 + 2 = 18, and the image moves right by 40 + 2 = 42.
    // Styles 2 and 3 use heights and the full space instead, such as 12 + 4 = 16. The unlisted
    // style 7 gives zero insets.
    struct Row {
        int style;
        ui::EdgeInsets title, image;
    } rows[] = {
        { 0, { 0, -(16 + 2), 0, 16 + 2 }, { 0, 40 + 2, 0, -(40 + 2) } },
        { 1, { 0, 2, 0, -2 }, { 0, -2, 0, 2 } },
        { 2, { -(12 + 4), -8, 0, 0 }, { 0, 0, -(20 + 4), -40 } },
        { 3, { 0, -16, -(12 + 4), 0 }, { -(20 + 4), 0, 0, -40 } },
        { 7, {}, {} },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.style);
        auto insets = titleImageEdgeInsetsWithStyle(r.style, 4, title, image);
        EXPECT_EQ(insets.title, r.title);
        EXPECT_EQ(insets.image, r.image);
    }
}

TEST_F(ButtonHelpers, StyleOneMovesTitleRightAndImageLeftOfThePlatformLayout)
{
    ui::Image::registerNamed("like_nor", { 16, 16 });
    // An identical button without insets serves as the yardstick, so the test does not depend on
    // where the platform puts things.
    auto plain = addButton(ui::Rect(0, 0, 120, 40));
    plain->setImage(ui::Image::named("like_nor"));
    auto styled = addButton(ui::Rect(0, 0, 120, 40));
    styled->setImage(ui::Image::named("like_nor"));
    layoutButtonTitleImageEdgeInsetsWithStyle(*styled, 1, 4);
    // The frames are read after a layout pass, which is what turns the new insets into positions.
    plain->layoutIfNeeded();
    styled->layoutIfNeeded();
    EXPECT_EQ(styled->titleLabel().frame().x(), plain->titleLabel().frame().x() + 2);
    EXPECT_EQ(styled->imageView().frame().x(), plain->imageView().frame().x() - 2);

    // Style 0 puts the image right of the title, `space` apart.
    layoutButtonTitleImageEdgeInsetsWithStyle(*styled, 0, 4);
    styled->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(styled->imageView().frame().x(), styled->titleLabel().frame().maxX() + 4);
}

TEST_F(ButtonHelpers, ClickCallbackIsReplacedAndRemoved)
{
    auto button = addButton(ui::Rect(0, 100, 80, 40));
    std::vector<std::string> calls;
    setClick(*button, [&](ui::Button& b) { calls.push_back("first:" + b.currentTitle()); });
    // Setting a callback replaces the earlier one, so the tap below leaves a single entry.
    setClick(*button, [&](ui::Button&) { calls.push_back("second"); });
    driver->tap("确定");
    EXPECT_EQ(calls, (std::vector<std::string> { "second" }));
    // An empty function removes the callback together with its registered action, which the zero
    // count confirms.
    setClick(*button, {});
    driver->tap("确定");
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(button->actionCount(ui::ControlEvent::TouchUpInside), 0u);

    setIsChecked(*button, "1");
    EXPECT_EQ(isChecked(*button), "1");
}

TEST_F(ButtonHelpers, StyledRectanglesFollowTheStyleAndFixedRectanglesWin)
{
    ui::Image::registerNamed("arrow", { 10, 10 });
    auto button = addButton(ui::Rect(0, 0, 100, 60));
    button->setImage(ui::Image::named("arrow"));
    // The content and platform rectangles are taken before any style is set and stay the reference
    // for the styled results.
    ui::Rect c = button->contentRectForBounds(button->bounds());
    ui::Rect platformImage = button->platformImageRect(c);
    ui::Rect platformTitle = button->platformTitleRect(c);
    EXPECT_EQ(button->imageRectForContentRect(c), platformImage) << "no style: the platform's layout";

    setButtonStyle(*button, 1);
    setVerSpace(*button, 0.1);
    // The spacing is kept in single precision, so 0.1 comes back as 0.1f widened to double, which
    // is not equal to 0.1. The expected values need the same cast.
    EXPECT_EQ(verSpace(*button), static_cast<double>(0.1f));
    ui::Rect image = button->imageRectForContentRect(c);
    ui::Rect title = button->titleRectForContentRect(c);
    EXPECT_EQ(image.x(), platformTitle.maxX() - platformImage.width());
    EXPECT_EQ(title.x(), platformImage.minX() - static_cast<double>(0.1f));

    setButtonStyle(*button, 3);
    setVerSpace(*button, 4);
    image = button->imageRectForContentRect(c);
    title = button->titleRectForContentRect(c);
    // Centred across the button: (100 - 10) / 2 = 45.
    EXPECT_EQ(image.x(), 45);
    // The image rounds up before halving and the title after, so the image may land on a half
    // point. With a title 18 high, for example, the image starts at 32 / 2 = 16 and ends at 26,
    // and the title starts at (60 - 18 + 10) / 2 + 4 = 30, leaving the space of 4.
    EXPECT_EQ(image.y(), std::ceil(60 - platformTitle.height() - 10) / 2);
    EXPECT_EQ(title.y(), std::ceil((60 - title.height() + 10) / 2 + 4));
    EXPECT_LT(image.maxY(), title.y()) << "image above the title";

    setButtonStyle(*button, 2);
    image = button->imageRectForContentRect(c);
    title = button->titleRectForContentRect(c);
    EXPECT_GT(image.y(), title.y()) << "title above the image";

    // Set while style 2 is active, to show that a fixed rectangle takes precedence over a style.
    setImageRect(*button, ui::Rect(1, 2, 3, 4));
    setTitleRect(*button, ui::Rect(5, 6, 7, 8));
    EXPECT_EQ(button->imageRectForContentRect(c), ui::Rect(1, 2, 3, 4));
    EXPECT_EQ(button->titleRectForContentRect(c), ui::Rect(5, 6, 7, 8));
    setImageRect(*button, ui::Rect {});
    // Here image still holds the style 2 result, so clearing the fixed rectangle must bring the
    // styled layout back.
    EXPECT_EQ(button->imageRectForContentRect(c), image) << "an all-zero rectangle counts as unset";
}
