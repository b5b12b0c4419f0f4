// The progress HUD's toasts: shown on a view, gone after their seconds, shared per view.
#include "AppHarness.h"

#include "platform/sdk/hud/ProgressHud.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Tests how long a progress HUD stays on a view, whether it takes touches, and how several of them
// share one view. Time moves only when a test advances the app, so the moment a toast goes can be
// checked to the hundredth of a second. What the user would see is asked of the driver, while the
// view's own subviews tell whether a HUD is really gone or merely invisible.
TEST_F(ScreenTest, ToastDisappearsAfterItsSecondsAndCoversTheView)
{
    auto& screen = app.showRoot<ui::ViewController>();
    auto button = ui::Button::create(ui::ButtonType::Custom, ui::Rect(20, 300, 335, 50));
    button->setIdentifier("LoginBtn");
    screen.view()->addSubview(button);
    hud::ProgressHud::showText(*screen.view(), "登入成功", 1);
    EXPECT_TRUE(driver.showsToast("登入成功"));
    EXPECT_FALSE(driver.tap("#LoginBtn")) << "the toast takes the view's touches";
    app.advance(0.99);
    EXPECT_TRUE(driver.showsToast("登入成功"));
    app.advance(0.01);
    EXPECT_FALSE(driver.showsToast("登入成功"));
    // The HUD must have left the view, not just turned transparent, or it would go on taking the
    // button's touches.
    EXPECT_EQ(hud::ProgressHud::HUDForView(*screen.view()), nullptr);
    EXPECT_TRUE(driver.tap("#LoginBtn"));
}

TEST_F(ScreenTest, ASecondToastReusesTheHudAndTheFirstTimerHidesIt)
{
    auto& screen = app.showRoot<ui::ViewController>();
    auto& view = *screen.view();
    // The app's own toast: show text, then hide the view's HUD after the seconds.
    auto toast = [&](const std::string& text) {
        hud::ProgressHud::showText(view, text, 0);
        // Each call posts its own hide, and a later toast does not cancel an earlier one. The
        // first is due at 1 second and the second at 1.5, so text put up at 0.5 shows for only
        // half a second.
        core::RunLoop::main().postAfter(1, [&view] { hud::ProgressHud::hideHUDForView(view, false); });
    };
    toast("请输入正确的手机号");
    app.advance(0.5);
    toast("请输入6-18位密码");
    EXPECT_FALSE(driver.showsToast("请输入正确的手机号"));
    EXPECT_TRUE(driver.showsToast("请输入6-18位密码"));
    size_t huds = 0;
    for (const auto& s : view.subviews())
        huds += dynamic_cast<hud::ProgressHud*>(s.get()) != nullptr;
    EXPECT_EQ(huds, 1u);
    app.advance(0.5);
    EXPECT_FALSE(driver.showsToast("请输入6-18位密码")) << "gone when the first toast's second is up";
}

TEST_F(ScreenTest, CustomViewModeAndHideAll)
{
    auto& screen = app.showRoot<ui::ViewController>();
    auto a = hud::ProgressHud::showHUDAddedTo(*screen.view(), false);
    a->setMode(hud::Mode::CustomView);
    a->setCustomView(ui::ImageView::create(ui::Image::named("success")));
    a->detailsLabel().setText("已保存");
    EXPECT_NE(app.dump().find("image=success"), std::string::npos);
    EXPECT_TRUE(driver.exists("class:ImageView"));
    // A second box over the first hides its picture.
    auto b = hud::ProgressHud::showHUDAddedTo(*screen.view(), false);
    EXPECT_NE(app.dump().find("spinning"), std::string::npos);
    EXPECT_FALSE(driver.exists("class:ImageView"));
    EXPECT_EQ(hud::ProgressHud::hideAllHUDsForView(*screen.view(), true), 2u);
    EXPECT_FALSE(driver.shows("已保存")) << "transparent at once while it fades";
    // The boxes are hidden from the user but remain subviews until the fade is over; only
    // advancing the time removes them.
    EXPECT_EQ(screen.view()->subviews().size(), 2u);
    app.advance(hud::ProgressHud::FadeDuration);
    EXPECT_EQ(screen.view()->subviews().size(), 0u);
}

}
