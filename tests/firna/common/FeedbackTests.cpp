/*
 * Runs the loading indicator, toasts, empty-list view and ball animation in a simulated app and
 * checks what a user would see and touch. Most tests build a window or host view, trigger the
 * feedback, then look at the view tree or ask the driver which texts are visible. Time passes only
 * through app.advance, so delays are exact and nothing really waits. The loading indicator is one
 * shared view with a show counter, which is why its fixture resets it after each test.
 */
#include "AppHarness.h"
#include "ScreenViews.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DSBaActivityView.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/ViewToast.h"
#include "platform/sdk/hud/ProgressHud.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace {

using testing_support::ScreenTest;

// The window is created before each test, as the indicator attaches itself to it. The shared view
// and its counter outlive a test, so without the reset an unmatched show would carry over into the
// next one.
class LoadingIndicator : public ScreenTest {
protected:
    void SetUp() override { app.window(); }
    void TearDown() override { DSBaActivityView::reset(); }
};

TEST_F(LoadingIndicator, StaysUntilEveryShowIsMatchedThenFadesOut)
{
    // Two shows raise the counter to 2. The first hide brings it to 1 and changes nothing on
    // screen; the second reaches 0 and starts the fade.
    DSBaActivityView::showActiviTy();
    DSBaActivityView::showActiviTy();
    auto view = DSBaActivityView::shared();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->superview(), &app.window());
    EXPECT_EQ(view->frame(), ui::Screen::bounds());
    EXPECT_EQ(view->alpha(), 1);

    DSBaActivityView::hideActiviTy();
    EXPECT_EQ(DSBaActivityView::currentShowTimes(), 1);
    EXPECT_EQ(view->alpha(), 1);
    EXPECT_TRUE(driver.shows("Loading..."));

    // Clearing the history makes the last animation the fade of the final hide, not one left by an
    // earlier show.
    ui::Animation::clearHistory();
    DSBaActivityView::hideActiviTy();
    EXPECT_EQ(DSBaActivityView::currentShowTimes(), 0);
    // The view's own alpha is already 0 without moving the clock; the quarter second belongs to
    // the animation.
    EXPECT_EQ(view->alpha(), 0);
    ASSERT_NE(ui::Animation::last(), nullptr);
    EXPECT_EQ(ui::Animation::last()->duration, 0.25);
    EXPECT_EQ(view->superview(), &app.window()) << "it stays on the window, invisible";
    EXPECT_FALSE(driver.shows("Loading..."));
}

TEST_F(LoadingIndicator, AHideWithNothingShownDoesNotEatALaterShow)
{
    DSBaActivityView::showActiviTy();
    DSBaActivityView::hideActiviTy();
    // The extra hide must stop at 0. If it went to -1, the next show would only get back to 0 and
    // the indicator would be missing.
    DSBaActivityView::hideActiviTy();
    EXPECT_EQ(DSBaActivityView::currentShowTimes(), 0);
    DSBaActivityView::showActiviTy();
    EXPECT_EQ(DSBaActivityView::currentShowTimes(), 1);
    EXPECT_EQ(DSBaActivityView::shared()->alpha(), 1);
}

TEST_F(LoadingIndicator, CoversTheWindowAndTakesEveryTouchWhileShown)
{
    auto button = ui::View::create({ { 100, 300 }, { 100, 44 } });
    app.window().addSubview(button);
    DSBaActivityView::showActiviTy();
    auto view = DSBaActivityView::shared();
    // The point lies inside the button, which spans 100 to 200 across and 300 to 344 down, so the
    // hit test tells which of the two views is in front.
    ui::Point onButton { 150, 320 };
    EXPECT_TRUE(app.window().hitTest(onButton)->isDescendantOf(*view));

    app.window().bringSubviewToFront(*button); // a later subview: the next show brings it back up
    DSBaActivityView::showActiviTy();
    EXPECT_TRUE(app.window().hitTest(onButton)->isDescendantOf(*view));

    // The two shows need two hides. Afterwards the invisible view is still on the window in front
    // of the button, but it must let touches through.
    DSBaActivityView::hideActiviTy();
    DSBaActivityView::hideActiviTy();
    EXPECT_EQ(app.window().hitTest(onButton), button.get());
}

TEST_F(LoadingIndicator, IsARingOfTenPulsingDotsOverItsText)
{
    DSBaActivityView::showActiviTy();
    auto view = DSBaActivityView::shared();
    // A single dot is drawn ten times, each copy turned by 36 degrees and started 0.1 s after the
    // one before. Ten delays add up to 1 s, the length of one pulse, so the wave runs round the
    // ring without a gap.
    const ui::Layer& ring = view->testView().reaplicator;
    EXPECT_EQ(ring.kind(), ui::Layer::Kind::Replicator);
    EXPECT_EQ(ring.frame.size, (ui::Size { 50, 50 }));
    EXPECT_EQ(ring.instanceCount, 10);
    EXPECT_NEAR(ring.instanceRotation, 2 * M_PI / 10, 1e-12);
    EXPECT_EQ(ring.instanceDelay, 0.1);
    const ui::Layer& dot = view->testView().showlayer;
    EXPECT_EQ(dot.frame.size, (ui::Size { 8, 8 }));
    EXPECT_EQ(dot.backgroundColor, colorWithHexString("#A0C728"));
    // The dot rests almost invisibly small, so copies whose delayed pulse has not begun do not
    // show as full dots.
    EXPECT_EQ(dot.transformScale, 0.01);
    const ui::LayerAnimation* pulse = dot.animation("pulse");
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(pulse->values, (std::vector<double> { 1, 0.1 }));
    EXPECT_EQ(pulse->duration, 1);
    auto& label = *findViewNamed<ui::Label>(*view, "label");
    EXPECT_EQ(label.text(), "Loading...");
    EXPECT_EQ(label.font().pointSize, 12);
    // The text starts 5 points below the ring, whose height is 50.
    EXPECT_EQ(label.frame().origin.y, ring.frame.origin.y + 50 + 5);
    EXPECT_EQ(label.frame().size.height, 20);
}

TEST_F(LoadingIndicator, TakesTheAppearanceOfTheScreenOnTop)
{
    auto screen = std::make_shared<ui::ViewController>();
    app.setRoot(screen);
    // The style is read again at each show. The second show comes without a hide in between and
    // must still switch the text from white to black.
    screen->view()->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::Dark);
    DSBaActivityView::showActiviTy();
    EXPECT_EQ(findViewNamed<ui::Label>(*DSBaActivityView::shared(), "label")->textColor(), ui::Color::whiteColor());
    screen->view()->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::Light);
    DSBaActivityView::showActiviTy();
    EXPECT_EQ(findViewNamed<ui::Label>(*DSBaActivityView::shared(), "label")->textColor(), ui::Color::black());
}

// Gives each toast test a host view on the window, so that the driver can find what is shown in
// it.
class Toasts : public ScreenTest {
protected:
    void SetUp() override
    {
        view = ui::View::create({ { 0, 0 }, { 375, 667 } });
        app.window().addSubview(view);
    }
    // Counts the HUDs directly inside the host; a failed cast adds 0 and a match adds 1.
    size_t huds() const
    {
        size_t n = 0;
        for (auto& v : view->subviews())
            n += dynamic_cast<hud::ProgressHud*>(v.get()) != nullptr;
        return n;
    }
    std::shared_ptr<ui::View> view;
};

TEST_F(Toasts, TwoToastsWithinASecondShareOneHudThatGoesWithTheFirstSecond)
{
    showLoadingMeg(*view, "第一条", 1);
    EXPECT_TRUE(driver.showsToast("第一条"));
    // The first toast is due to go at 1.0 s and the second, shown at 0.5 s, at 1.5 s. Both use one
    // HUD, so the first timer takes the second text away after only half a second.
    app.advance(0.5);
    showLoadingMeg(*view, "第二条", 1);
    EXPECT_EQ(huds(), 1u);
    EXPECT_TRUE(driver.showsToast("第二条"));
    EXPECT_FALSE(driver.showsToast("第一条"));
    app.advance(0.5);
    EXPECT_FALSE(driver.showsToast("第二条"));
    EXPECT_EQ(huds(), 0u);
}

TEST_F(Toasts, ATextOnlyToastWithoutTimeStaysUntilHidden)
{
    auto shown = showLoadingMeg(*view, "请稍候");
    // A text-only toast uses the custom mode with no custom view, which leaves just the details
    // label and no spinner.
    EXPECT_EQ(shown->mode(), hud::Mode::CustomView);
    EXPECT_EQ(shown->customView(), nullptr);
    EXPECT_EQ(shown->detailsLabel().text(), "请稍候");
    // A time of 0 means the same as no time: no hide is scheduled, so the toast outlasts 30 s and
    // needs hideLoading.
    showLoadingMeg(*view, "请稍候", 0);
    app.advance(30);
    EXPECT_TRUE(driver.showsToast("请稍候"));
    hideLoading(*view);
    EXPECT_FALSE(driver.showsToast("请稍候"));

    showLoadingMeg(*view, "好了", "done_icon", 1);
    ASSERT_NE(hud::ProgressHud::HUDForView(*view), nullptr);
    // Naming an icon is what fills the custom view that was empty above.
    EXPECT_NE(hud::ProgressHud::HUDForView(*view)->customView(), nullptr);
    // Switching interaction off on the HUD lets touches reach the views beneath it while it stays
    // visible.
    setLoadingUserInterfaceEnable(*view, false);
    EXPECT_FALSE(hud::ProgressHud::HUDForView(*view)->isUserInteractionEnabled());
    delayHideLoading(*view);
    app.advance(1);
    EXPECT_EQ(huds(), 0u);
}

TEST_F(Toasts, TheMessageBoxShowsForOneAndAHalfSeconds)
{
    showCustomToastMessage(*view, "已复制", { { 100, 300 }, { 175, 40 } });
    auto* box = driver.find("#customToast");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->frame(), (ui::Rect { { 100, 300 }, { 175, 40 } }));
    EXPECT_EQ(box->layer().cornerRadius, 7.5);
    EXPECT_TRUE(box->clipsToBounds());
    EXPECT_EQ(box->backgroundColor(), colorWithHexString("#585858"));
    auto* label = dynamic_cast<ui::Label*>(box->subviews().at(0).get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "已复制");
    EXPECT_EQ(label->font(), ui::Font::system(15, ui::FontWeight::Medium));
    EXPECT_EQ(label->textColor(), ui::Color::whiteColor());
    // 0 sets no limit on the number of lines, so a long message wraps instead of being cut.
    EXPECT_EQ(label->numberOfLines(), 0);
    // Checks both sides of the limit: still visible at 1.4 s, gone at 1.5 s.
    app.advance(1.4);
    EXPECT_TRUE(driver.shows("已复制"));
    app.advance(0.1);
    EXPECT_FALSE(driver.shows("已复制"));
}

TEST_F(Toasts, KeyWindowToast)
{
    // No view is passed, so the HUD has to be found on the window itself.
    showLoadingMegOnKeyWindow("登录信息失效，请重新登录", 1);
    EXPECT_TRUE(driver.showsToast("登录信息失效，请重新登录"));
    EXPECT_NE(hud::ProgressHud::HUDForView(app.window()), nullptr);
}

// One screen model with the font size and the picture-to-text gap expected on it.
struct EmptyViewCase {
    const char* model;
    double fontSize;
    double gap;
};

class EmptyListView : public ::testing::TestWithParam<EmptyViewCase> { };

TEST_P(EmptyListView, PictureAboveTheTextScaledToTheScreen)
{
    // The app for the given model has to exist before the view is created, because the sizes are
    // scaled to its screen. A gap of 10 and a font of 11 on the iPhone 8 become 9 and 9 on the SE,
    // and 12 and 13 on the Plus.
    testing_support::AppHarness app(GetParam().model);
    // Registering the picture with a size gives the image view a real height, which the gap
    // measured below depends on.
    ui::Image::registerNamed("NoDate_icon", { 120, 90 });
    auto view = LPNoDataView::create({ { 0, 0 }, { 375, 500 } });
    view->layoutIfNeeded();

    EXPECT_EQ(view->backgroundColor(), ui::Color::whiteColor());
    EXPECT_EQ(view->imageView->image()->name(), "NoDate_icon");
    // The picture's centre is half of 375 across and 15 points above half of 500.
    EXPECT_EQ(view->imageView->center(), (ui::Point { 187.5, 250 - 15 }));
    EXPECT_EQ(view->label->text(), "空空如也");
    EXPECT_EQ(view->label->font().pointSize, GetParam().fontSize);
    EXPECT_EQ(view->label->textColor(), colorWithHexString("#A2A2A2"));
    EXPECT_EQ(view->label->frame().origin.x, 50);
    // Margins of 50 on both sides leave 375 - 100 = 275.
    EXPECT_EQ(view->label->frame().size.width, 275);
    double pictureBottom = view->imageView->frame().origin.y + view->imageView->frame().size.height;
    EXPECT_EQ(view->label->frame().origin.y - pictureBottom, GetParam().gap);
}

INSTANTIATE_TEST_SUITE_P(Screens, EmptyListView,
    ::testing::Values(EmptyViewCase { "iPhoneSE", 9, 9 }, EmptyViewCase { "iPhone8", 11, 10 }, EmptyViewCase { "iPhone8Plus", 13, 12 }),
    [](const auto& info) { return std::string(info.param.model); });

TEST(EmptyListViewUse, ChangesOnlyWhatItIsGivenAndListsKeepOne)
{
    testing_support::AppHarness app;
    auto view = LPNoDataView::create({ { 0, 0 }, { 375, 500 } });
    // A null picture or an absent text means keep the current one, so the two can be changed one
    // at a time.
    view->image(ui::Image::named("other_icon"), std::nullopt);
    EXPECT_EQ(view->imageView->image()->name(), "other_icon");
    EXPECT_EQ(view->label->text(), "空空如也");
    view->image(nullptr, std::string("暂无消息"));
    EXPECT_EQ(view->imageView->image()->name(), "other_icon");
    EXPECT_EQ(view->label->text(), "暂无消息");

    auto list = ui::View::create({ { 0, 0 }, { 375, 600 } });
    // The first call adds the view to the list and later calls find it again, changing only
    // whether it is hidden. The list owns it; the raw pointers stay valid only as long as it is
    // kept there.
    LPNoDataView* first = LPNoDataView::setHiddenInList(*list, false);
    LPNoDataView* again = LPNoDataView::setHiddenInList(*list, true);
    EXPECT_EQ(first, again);
    EXPECT_EQ(list->subviews().size(), 1u);
    EXPECT_TRUE(first->isHidden());
    EXPECT_EQ(first->frame(), (ui::Rect { { 0, 0 }, { 375, 600 } }));
}

}

#include "firna/common/DSBeiAnimationLoading.h"
#include "firna/common/MyTableView.h"
#include "firna/common/ViewController.h"

namespace {

TEST(SpareFeedbackViews, TheBallAnimationKeepsOneViewAndStopsWithItsBalls)
{
    testing_support::AppHarness app;
    auto host = ui::View::create({ { 0, 0 }, { 300, 400 } });
    // Showing twice replaces the first view. The test holds on to both, so the removed one can
    // still be examined for leftover balls.
    auto first = DSBeiAnimationLoading::showInView(*host);
    auto second = DSBeiAnimationLoading::showInView(*host);
    ASSERT_EQ(host->subviews().size(), 1u);
    EXPECT_EQ(host->subviews()[0], second);
    EXPECT_EQ(second->frame(), host->bounds());
    EXPECT_EQ(second->backgroundColor(), ui::Color::rgb255(240, 240, 240, 0.5));
    // The 100 point square is centred in the host: (300 - 100) / 2 = 100 and (400 - 100) / 2 =
    // 150.
    EXPECT_EQ(findViewNamed(*second, "blurView")->frame(), (ui::Rect { { 100, 150 }, { 100, 100 } }));
    ASSERT_EQ(second->balls().size(), 3u);
    EXPECT_EQ(second->balls()[0]->backgroundColor, ui::Color::rgb255(54, 136, 250));
    EXPECT_EQ(second->balls()[2]->backgroundColor, ui::Color::rgb255(234, 67, 69));
    for (auto& ball : second->balls()) {
        EXPECT_EQ(ball->frame.size, (ui::Size { 13, 13 }));
        ASSERT_NE(ball->animation("scale"), nullptr);
        EXPECT_EQ(ball->animation("scale")->duration, 1.6);
        // Each ball swells to one and a half times its size and back within 1.6 s, ending where it
        // began so that repeats join up.
        EXPECT_EQ(ball->animation("scale")->values, (std::vector<double> { 1, 1.5, 1 }));
    }
    EXPECT_EQ(second->balls()[1]->animation("loop"), nullptr) << "the middle ball stays";
    EXPECT_NE(second->balls()[0]->animation("loop"), nullptr);
    EXPECT_TRUE(first->balls().empty()) << "the earlier one was stopped";

    DSBeiAnimationLoading::hideInView(*host);
    EXPECT_TRUE(host->subviews().empty());
    // Hiding also empties the ball list and takes the layers off the blur view, so no animation is
    // left running in a view someone still holds.
    EXPECT_TRUE(second->balls().empty());
    EXPECT_TRUE(findViewNamed(*second, "blurView")->layer().sublayers().empty());
}

TEST(SpareFeedbackViews, TheNestedTableRunsItsPanWithOtherPansOnly)
{
    testing_support::AppHarness app;
    MyTableView table({ { 0, 0 }, { 375, 600 } });
    auto pan = ui::PanGestureRecognizer::create();
    auto otherPan = ui::PanGestureRecognizer::create();
    auto tap = ui::TapGestureRecognizer::create();
    // Both recognizers must be pans. This lets a nested table and the scroll view around it follow
    // the same finger, while a tap on either side of the pair is refused.
    EXPECT_TRUE(table.gestureRecognizerShouldRecognizeSimultaneously(*pan, *otherPan));
    EXPECT_FALSE(table.gestureRecognizerShouldRecognizeSimultaneously(*pan, *tap));
    EXPECT_FALSE(table.gestureRecognizerShouldRecognizeSimultaneously(*tap, *pan));

    auto screen = std::make_shared<ViewController>();
    EXPECT_TRUE(screen->view() != nullptr);
}

}
