/*
 * Drives the signature sheet from pasted or typed text to its confirm button and records what the
 * sheet's block hands back. Fewer than 50 characters leave the sheet up with a message, while
 * anything past 200 is cut before it can be confirmed. The mask closes the sheet without calling
 * the block. Messages, closing and keyboard focus depend on time, so the tests advance the clock
 * by hand before checking them.
 */
#include "../../common/widgets/PopupFixture.h"

#include "firna/account/mine/FNModifySignatureView.h"
#include "platform/core/Text.h"
#include "platform/sdk/hud/ProgressHud.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

namespace {

class SignatureSheet : public PopupFixture {
protected:
    std::shared_ptr<FNModifySignatureView> showSheet()
    {
        auto popup = FNModifySignatureView::initClick([this](const std::string& s) { accepted.push_back(s); });
        popup->show();
        return popup;
    }
    // An empty result covers both a popup without a HUD and one whose HUD is no longer shown.
    std::string toastOn(ui::View& popup)
    {
        auto* hud = hud::ProgressHud::HUDForView(popup);
        return hud && hud->isShown() ? hud->detailsLabel().text() : std::string();
    }
    // The sheet's signature input.
    static ui::TextView& input(ui::View& popup) { return dynamic_cast<ui::TextView&>(*popup.viewWithIdentifier("textField")); }
    // One entry for each call of the block, so an empty list proves it was not called.
    std::vector<std::string> accepted;
};

// n characters of Chinese text (one UTF-16 unit each).
std::string chinese(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += "雪";
    return s;
}

}

TEST_F(SignatureSheet, ShorterThanFiftyIsRefusedFiftyIsAccepted)
{
    auto popup = showSheet();
    driver->paste("#textField", chinese(49));
    ASSERT_TRUE(driver->tap("确定"));
    EXPECT_EQ(count("sendet.tag = 0"), 1u);
    EXPECT_EQ(toastOn(*popup), "签名长度不应少于50个字符");
    EXPECT_TRUE(accepted.empty());
    time.advance(1);
    EXPECT_EQ(toastOn(*popup), "");
    EXPECT_EQ(popup->superview(), window.get());

    // Added to the 49 characters still in the field, this one makes exactly 50.
    driver->type("#textField", "板");
    ASSERT_TRUE(driver->tap("确定"));
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(core::text::utf16Length(accepted[0]), 50u);
    time.advance(0.2);
    EXPECT_EQ(popup->superview(), nullptr);
}

TEST_F(SignatureSheet, KeepsAtMostTwoHundredCharacters)
{
    auto popup = showSheet();
    // 30 characters too many. As they are all the same, this proves the length kept, not which end
    // is cut.
    driver->paste("#textField", chinese(230));
    EXPECT_EQ(input(*popup).text(), chinese(200));
    driver->tap("确定");
    EXPECT_EQ(accepted, std::vector<std::string> { chinese(200) });
}

TEST_F(SignatureSheet, MaskClosesWithoutTheBlock)
{
    auto popup = showSheet();
    // 60 characters would pass the length check, so the empty list below is due to the mask alone.
    input(*popup).setText(chinese(60));
    ASSERT_TRUE(driver->tap("#bgView"));
    time.advance(0.2);
    EXPECT_EQ(popup->superview(), nullptr);
    EXPECT_TRUE(accepted.empty());
}

TEST_F(SignatureSheet, CardLayoutAndKeyboard)
{
    auto popup = showSheet();
    auto& card = *popup->alertView;
    EXPECT_EQ(ui::rectText(card.frame()), "(10,427,355,341)");
    auto* title = dynamic_cast<ui::Label*>(popup->viewWithIdentifier("titleLabel"));
    EXPECT_EQ(title->text(), "个性签名");
    auto& field = input(*popup);
    EXPECT_EQ(field.frame(), ui::Rect(26, title->frame().maxY() + 25, 303, 150));
    EXPECT_EQ(field.font(), ui::Font::system(16, ui::FontWeight::Medium));
    EXPECT_EQ(field.drawing().texts(), std::vector<std::string> { "请输入您的个性签名" });

    EXPECT_FALSE(field.isFirstResponder());
    time.advance(0.5);
    EXPECT_TRUE(field.isFirstResponder());
    // The card keeps a gap of 10 + 34 = 44 points above the keyboard and drops back to 427 when
    // focus goes.
    EXPECT_EQ(card.frame().maxY(), ui::Keyboard::shared().frame().y() - 10 - 34);
    field.resignFirstResponder();
    EXPECT_EQ(card.frame().y(), 427);
}
