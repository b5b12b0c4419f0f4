/*
 * Puts the confirm and message sheets on a test window and checks their whole life there: built
 * below the screen, slid in by show(), closed by a button or the mask, then freed. PopupFixture
 * supplies the window, the tap driver, the log and a clock that moves when a test advances it. The
 * exit takes 0.2 s of that clock, so a test has to advance it before it looks for a removed sheet.
 * Ownership is part of what is checked: many tests keep just a weak pointer, so its expiry shows
 * that the window has let go. The animation history is shared, so tests clear it right before the
 * step they measure.
 */
#include "PopupFixture.h"

#include "firna/common/widgets/FNAlertMessageView.h"
#include "firna/common/widgets/FNDropOutLineView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <optional>

using namespace std::string_literals;

namespace {

class Sheet : public PopupFixture {
protected:
    // Returns a weak pointer on purpose: the local strong one ends with this call, which leaves
    // the shown sheet alive through the window alone. A caller can then read expired() as "closed
    // and freed".
    std::weak_ptr<FNDropOutLineView> showConfirm(FNDropOutLineView::Block block)
    {
        auto popup = FNDropOutLineView::initTitle("退出登录", "确定要退出当前账号吗？", "确定", std::move(block));
        popup->show();
        return popup;
    }
};

}

TEST_F(Sheet, SlidesInOnTheKeyWindowAndLeavesItAfterTheExit)
{
    std::weak_ptr<FNDropOutLineView> weak;
    {
        auto popup = FNDropOutLineView::initTitle("退出登录", "确定要退出当前账号吗？", "确定", {});
        EXPECT_EQ(popup->frame(), ui::Screen::bounds());
        EXPECT_EQ(popup->alertView->frame().y(), 812) << "built below the screen";
        // Empties the history so that last() below can only be an animation started by show().
        ui::Animation::clearHistory();
        popup->show();
        weak = popup;
    }
    // The window holds the popup, above the root screen.
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(topView(), weak.lock().get());
    auto popup = weak.lock();

    const auto* in = ui::Animation::last();
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->duration, 0.3);
    EXPECT_EQ(in->delay, 0);
    // The mask 3 << 16 keeps the two curve bits of the options, so other flags set on the
    // animation do not disturb the comparison.
    EXPECT_EQ(in->options & (3u << 16), ui::AnimationOption::CurveLinear);
    EXPECT_TRUE(in->touched(popup->bgView.get()));
    EXPECT_TRUE(in->touched(popup->alertView.get()));
    EXPECT_EQ(popup->bgView->alpha(), 1);
    // 375 × 812 with a 34-point home indicator: card 274 + 34 high, resting 10 + 34 above the bottom.
    EXPECT_EQ(ui::rectText(popup->alertView->frame()), "(10,460,355,308)");
    EXPECT_EQ(popup->bgView->frame(), ui::Screen::bounds());
    EXPECT_EQ(popup->bgView->backgroundColor()->hexText(), "#00000080");
    EXPECT_EQ(popup->alertView->layer().cornerRadius, 20);
    EXPECT_TRUE(popup->alertView->clipsToBounds());

    // From here the history holds the exit alone: two animations of equal length that start
    // together, one linear and one easing in.
    ui::Animation::clearHistory();
    popup->dismiss();
    // Drops the test's own strong reference. Without this the weak pointer could not expire at the
    // end of the exit.
    popup.reset();
    const auto& out = ui::Animation::history();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].duration, 0.2);
    EXPECT_EQ(out[0].options & (3u << 16), ui::AnimationOption::CurveLinear);
    EXPECT_EQ(out[1].duration, 0.2);
    EXPECT_EQ(out[1].options & (3u << 16), ui::AnimationOption::CurveEaseIn);
    EXPECT_EQ(out[0].startTime, out[1].startTime);

    time.advance(0.19);
    ASSERT_FALSE(weak.expired()) << "still on the window while it slides out";
    {
        // Position is read from center and bounds because a scale transform changes the frame but
        // neither of these. With a height of 308 the centre lies at 812 + 154 = 966, so the
        // unscaled top edge is at 812. The inner scope releases the card again before the clock
        // moves on.
        auto card = weak.lock()->alertView;
        // Slid down to the bottom edge and shrinking to 0.4 around its centre.
        EXPECT_EQ(card->center().y - card->bounds().height() / 2, 812);
        EXPECT_EQ(card->transform(), ui::Transform::scale(0.4, 0.4));
        EXPECT_EQ(weak.lock()->bgView->alpha(), 0);
    }
    EXPECT_EQ(count("GJAlert Delloc"), 0u);

    // Completes the exit: 0.19 + 0.01 = 0.2 s.
    time.advance(0.01);
    EXPECT_TRUE(weak.expired()) << "removed from the window and released after 0.2 s";
    EXPECT_EQ(topView(), root->view().get());
    EXPECT_EQ(count("GJAlert Delloc"), 1u);
}

TEST_F(Sheet, OkCallsTheBlockWithAnEmptyTextAndCloses)
{
    std::vector<std::string> received;
    auto weak = showConfirm([&](const std::string& text) { received.push_back(text); });
    ASSERT_TRUE(driver->tap("#OkBtn"));
    // The confirm sheet has no text to hand over, so its block gets one call with an empty string.
    EXPECT_EQ(received, std::vector<std::string> { "" });
    EXPECT_EQ(count("sendet.tag = 0"), 1u);
    time.advance(0.2);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(count("GJAlert Delloc"), 1u);
}

// The button still logs its tag, but closing depends on a block being set: with none, no animation
// starts and the sheet is still on top a second later.
TEST_F(Sheet, OkWithoutABlockLeavesTheSheetOpen)
{
    auto weak = showConfirm({});
    ui::Animation::clearHistory();
    ASSERT_TRUE(driver->tap("#OkBtn"));
    EXPECT_EQ(count("sendet.tag = 0"), 1u);
    EXPECT_TRUE(ui::Animation::history().empty()) << "no exit starts";
    time.advance(1);
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(topView(), weak.lock().get());
}

TEST_F(Sheet, MaskAndCancelCloseWithoutCallingTheBlock)
{
    // Each round shows a new sheet and closes it another way. The log is not cleared between
    // rounds, so the release line is expected twice at the end, and the OK button's line not at
    // all.
    for (const char* closer : { "#bgView", "取消" }) {
        SCOPED_TRACE(closer);
        int calls = 0;
        auto weak = showConfirm([&](const std::string&) { ++calls; });
        ASSERT_TRUE(driver->tap(closer));
        time.advance(0.2);
        EXPECT_TRUE(weak.expired());
        EXPECT_EQ(calls, 0);
    }
    EXPECT_EQ(count("GJAlert Delloc"), 2u);
    EXPECT_EQ(count("sendet.tag = 0"), 0u);
}

TEST_F(Sheet, ATapOnTheCardOutsideItsButtonsDoesNothing)
{
    int calls = 0;
    auto weak = showConfirm([&](const std::string&) { ++calls; });
    auto card = weak.lock()->alertView->frame();
    ui::Animation::clearHistory();
    // Two points 8 inside opposite corners of the card. For a card at (10,460,355,308) these are
    // (18,468) and (357,760), away from the buttons but still over the mask, so a tap that fell
    // through the card would close the sheet.
    ASSERT_TRUE(driver->tapAt({ card.x() + 8, card.y() + 8 }));
    ASSERT_TRUE(driver->tapAt({ card.maxX() - 8, card.maxY() - 8 }));
    time.advance(1);
    EXPECT_FALSE(weak.expired());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(ui::Animation::history().empty());
}

// Sizes follow the screen width relative to 375, and the expected heights and margins are rounded
// up. On a 414-point width 274 becomes 302.5, so 303, and the margin 10 becomes 11.04, so 12. A
// 34-point home indicator is added unscaled to both the height and the bottom gap: on the iPhone11
// the card is 303 + 34 = 337 high and starts at 896 - 12 - 34 - 337 = 513.
TEST_F(Sheet, CardFollowsTheScreenAndTheHomeIndicator)
{
    struct Row {
        const char* model;
        const char* confirmCard;
        const char* messageCard;
        double titleFont, buttonFont;
    } rows[] = {
        { "iPhoneSE", "(9,325,302,234)", "(9,383,302,176)", 16, 15 },
        { "iPhone8", "(10,383,355,274)", "(10,451,355,206)", 18, 17 },
        { "iPhoneX", "(10,460,355,308)", "(10,528,355,240)", 18, 17 },
        { "iPhone8Plus", "(12,421,391,303)", "(12,496,391,228)", 20, 19 },
        { "iPhone11", "(12,513,391,337)", "(12,588,391,262)", 20, 19 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.model);
        useModel(r.model);
        auto confirm = FNDropOutLineView::initTitle("清理缓存", "内容", "确定", {});
        confirm->show();
        EXPECT_EQ(ui::rectText(confirm->alertView->frame()), r.confirmCard);
        auto* title = dynamic_cast<ui::Label*>(confirm->viewWithIdentifier("titleLabel"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->font(), ui::Font::boldSystem(r.titleFont));
        EXPECT_EQ(title->frame().y(), (FNSheetGeometry { ui::Screen::bounds().size, 0 }.scaled(36)));
        EXPECT_DOUBLE_EQ(title->frame().midX(), confirm->alertView->bounds().width() / 2);
        auto* ok = dynamic_cast<ui::Button*>(confirm->viewWithIdentifier("OkBtn"));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->titleLabel().font(), ui::Font::system(r.buttonFont));

        auto message = FNAlertMessageView::initFileModelbuttonClick("提示", "消息", "我知道了", {});
        message->show();
        EXPECT_EQ(ui::rectText(message->alertView->frame()), r.messageCard);
    }
}

// The caller's strong pointer outlives the exit, which makes the state after removal visible: no
// superview, and the scale of 0.4 used on the way out is back to identity.
TEST_F(Sheet, ExitRemovesThePopupAndResetsTheCardScale)
{
    auto popup = FNDropOutLineView::initTitle("t", "c", "确定", {});
    popup->show();
    popup->dismiss();
    time.advance(0.2);
    EXPECT_EQ(popup->superview(), nullptr);
    EXPECT_EQ(popup->alertView->transform(), ui::Transform::identity());
    EXPECT_EQ(count("GJAlert Delloc"), 0u) << "the caller still holds it";
}

// A sheet fixes its look by the time show() returns. The first one takes Dark from the root
// screen's override, the second takes Light from the system because the override is gone, and
// later system changes move neither.
TEST_F(Sheet, KeepsTheLookOfTheScreenItCovers)
{
    auto& app = ui::Application::shared();
    app.setSystemUserInterfaceStyle(ui::UserInterfaceStyle::Light);
    root->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::Dark);
    auto dark = FNAlertMessageView::initFileModelbuttonClick("提示", "消息", "知道了", {});
    dark->show();
    root->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::Unspecified);
    auto light = FNAlertMessageView::initFileModelbuttonClick("提示", "消息", "知道了", {});
    light->show();

    app.setSystemUserInterfaceStyle(ui::UserInterfaceStyle::Dark);
    EXPECT_EQ(dark->userInterfaceStyle(), ui::UserInterfaceStyle::Dark);
    EXPECT_EQ(light->userInterfaceStyle(), ui::UserInterfaceStyle::Light);
    app.setSystemUserInterfaceStyle(ui::UserInterfaceStyle::Light);
    EXPECT_EQ(dark->userInterfaceStyle(), ui::UserInterfaceStyle::Dark);
}

TEST_F(Sheet, ViewHeightIsUsedAsGivenForTheRestingPlace)
{
    auto popup = FNDropOutLineView::initTitle("清理缓存", "清理缓存会提高运行效率，但图片加载会变慢，你确定要清理缓存？", "确定", {});
    // A height set by hand already counts as the full card height, so the home indicator's 34
    // points are not added to it as they are to the default 274. Just the resting gap still
    // includes them: 812 - 10 - 34 - 297 = 471.
    popup->setViewHeight(297);
    popup->show();
    EXPECT_EQ(popup->alertView->frame().height(), 297);
    EXPECT_EQ(ui::rectText(popup->alertView->frame()), "(10,471,355,297)");
    // Content keeps its place from the card's top.
    auto* content = popup->viewWithIdentifier("contentLabel");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->frame().y(), 80);
    EXPECT_EQ(content->frame().x(), 28);
    auto* ok = popup->viewWithIdentifier("OkBtn");
    auto* cancel = popup->viewWithIdentifier("cancelBtn");
    EXPECT_EQ(ok->frame().y(), content->frame().maxY() + 25);
    EXPECT_EQ(cancel->frame().y(), ok->frame().maxY() + 13);
    // The first four characters of the text are "(25,", so this compares the x position alone.
    EXPECT_EQ(ui::rectText(ok->frame()).substr(0, 4), "(25,");
    EXPECT_EQ(ok->frame().height(), 55);
}
