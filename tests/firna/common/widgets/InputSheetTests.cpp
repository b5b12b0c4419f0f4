/*
 * Exercises the nickname popup as a user meets it: typing a name, leaving by OK, cancel or the
 * mask, and the keyboard coming and going. The popup is made by initClick with a block and
 * attached by show(); half a second later its field becomes first responder, which raises the
 * keyboard and lifts the card. OK hands the text to the block and closes the popup, but a blank
 * text only brings up a toast. The other ways out leave the block alone.
 */
#include "PopupFixture.h"

#include "firna/account/mine/FNUpdateUserNameView.h"
#include "firna/common/widgets/FNSheetGeometry.h"
#include "platform/sdk/hud/ProgressHud.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace {

class InputSheet : public PopupFixture {
protected:
    ui::TextField& field(ui::View& popup) { return *dynamic_cast<ui::TextField*>(popup.viewWithIdentifier("textField")); }
};

}

TEST_F(InputSheet, NicknameIsHandedOverAsTypedButNeverEmpty)
{
    std::vector<std::string> names;
    // The returned shared pointer is a temporary that ends with this statement, so the weak
    // pointer is empty afterwards unless something else, such as the popup itself, holds a
    // reference.
    auto weak = std::weak_ptr<FNUpdateUserNameView>(FNUpdateUserNameView::initClick([&](const std::string& n) { names.push_back(n); }));
    // Nobody holds a popup that was never shown.
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(count("GJAlert Delloc"), 1u);

    auto popup = FNUpdateUserNameView::initClick([&](const std::string& n) { names.push_back(n); });
    popup->show();
    EXPECT_EQ(field(*popup).placeholder(), "请输入您的昵称");
    EXPECT_EQ(field(*popup).text(), "") << "starts empty";
    // No name: a toast on the sheet, which stays, and nothing for the caller.
    ASSERT_TRUE(driver->tap("确定"));
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(count("sendet.tag = 0"), 1u);
    auto* hud = hud::ProgressHud::HUDForView(*popup);
    ASSERT_TRUE(hud && hud->isShown());
    EXPECT_EQ(hud->detailsLabel().text(), "请输入您的昵称");
    // Waiting 1.2 seconds shows that the refusal has no delayed close; a real close is over after
    // 0.2.
    time.advance(1.2);
    EXPECT_NE(popup->superview(), nullptr);
    field(*popup).setText(" \t ");
    ASSERT_TRUE(driver->tap("确定"));
    EXPECT_TRUE(names.empty()) << "spaces are no name";
    time.advance(1.2);

    // The blank check must not trim what is handed over: the leading space stays in the name.
    field(*popup).setText(" 雪地飞狐");
    ASSERT_TRUE(driver->tap("确定"));
    EXPECT_EQ(names, std::vector<std::string> { " 雪地飞狐" }) << "a name goes as typed";
    time.advance(0.2);
    EXPECT_EQ(popup->superview(), nullptr);
}

TEST_F(InputSheet, MaskAndCancelDoNotCallTheBlock)
{
    int calls = 0;
    for (const char* closer : { "#bgView", "取消" }) {
        auto popup = FNUpdateUserNameView::initClick([&](const std::string&) { ++calls; });
        popup->show();
        // Typing raises the keyboard, so each way of closing is tried while the field is active.
        driver->type("#textField", "name");
        // The card rides on the keyboard over the middle of the screen: tap the mask above it.
        ASSERT_TRUE(closer == std::string("#bgView") ? driver->tapAt({ 187, 100 }) : driver->tap(closer)) << closer;
        time.advance(0.2);
        EXPECT_EQ(popup->superview(), nullptr) << closer;
        EXPECT_FALSE(ui::Keyboard::shared().isVisible()) << "the keyboard leaves with the popup";
    }
    EXPECT_EQ(calls, 0);
}

TEST_F(InputSheet, FieldTakesTheKeyboardAfterHalfASecondAndTheCardRidesOnIt)
{
    auto popup = FNUpdateUserNameView::initClick({});
    popup->show();
    auto& card = *popup->alertView;
    // The inset of 34 and the height of 212 make 246, so the card rests with its top at 522.
    EXPECT_EQ(card.frame().height(), 34 + 212);
    EXPECT_EQ(card.frame().y(), 812 - 246 - 10 - 34);

    time.advance(0.49);
    EXPECT_FALSE(field(*popup).isFirstResponder());
    // Emptied just before the half second is up, so last() below can only return an animation
    // started in that final step.
    ui::Animation::clearHistory();
    time.advance(0.01);
    EXPECT_TRUE(field(*popup).isFirstResponder());
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    double keyboardTop = ui::Keyboard::shared().frame().y();
    // The card's bottom edge sits 10 + S above the keyboard's top.
    EXPECT_EQ(card.frame().maxY(), keyboardTop - 10 - 34);
    const auto* lift = ui::Animation::last();
    ASSERT_NE(lift, nullptr);
    EXPECT_EQ(lift->duration, 0.2);
    EXPECT_TRUE(lift->touched(&card));

    // The keyboard goes down without the popup: back to the resting place.
    field(*popup).resignFirstResponder();
    EXPECT_EQ(card.frame().y(), 812 - 246 - 10 - 34);
    EXPECT_EQ(ui::Animation::last()->duration, 0.2);
}

TEST_F(InputSheet, NicknameCardLayout)
{
    useModel("iPhone8Plus");
    auto popup = FNUpdateUserNameView::initClick({});
    popup->show();
    auto* title = dynamic_cast<ui::Label*>(popup->viewWithIdentifier("titleLabel"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "修改姓名");
    EXPECT_EQ(title->font(), ui::Font::boldSystem(20));
    // 414 points wide: scaled(x) = ceil(x × 1.104).
    EXPECT_EQ(title->frame().y(), 40);
    const auto& f = field(*popup);
    // The card is 391 wide and 235 high here: 212 × 1.104 = 234.05, rounded up, with no inset to
    // add on this phone. The field leaves 29 free at each side, so it is 391 − 58 = 333 wide.
    EXPECT_EQ(f.frame(), ui::Rect(29, title->frame().maxY() + 28, 391 - 58, 61));
    EXPECT_EQ(f.layer().cornerRadius, 17);
    auto* cancel = dynamic_cast<ui::Button*>(driver->find("取消"));
    auto* ok = dynamic_cast<ui::Button*>(driver->find("确定"));
    ASSERT_TRUE(cancel && ok);
    EXPECT_EQ(cancel->frame(), ui::Rect(0, 235 - 19 - 39, 195, 39));
    // The right button ends at the card's edge, 196 + 195 = 391, one point after the left one.
    EXPECT_EQ(ok->frame(), ui::Rect(391 - 195, 235 - 19 - 39, 195, 39));
    EXPECT_EQ(cancel->currentTitleColor().hexText(), "#787C8B");
    EXPECT_EQ(ok->currentTitleColor().hexText(), "#2E6BE5");
    EXPECT_EQ(ok->titleLabel().font(), ui::Font::system(19));
}
