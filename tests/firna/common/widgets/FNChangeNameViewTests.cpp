/*
 * Exercises the sheet that asks for a phone number: what it accepts, how it limits typing, and how
 * it moves with the keyboard. A confirmed number passes a format check, then a comparison with the
 * phone stored under "userPhone", and only then reaches the block, which the fixture records in
 * `accepted`. A refusal shows a toast and leaves the sheet open, so such a test has to dismiss it
 * itself. Focus, toasts and the exit all run on the fixture's clock and need it advanced.
 */
#include "PopupFixture.h"
#include "platform/core/NotificationCenter.h"

#include "firna/common/widgets/FNChangeNameView.h"
#include "firna/foundation/LPUserDefaults.h"
#include "platform/sdk/hud/ProgressHud.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace {

// The sheet's number field.
ui::TextField& numberField(FNChangeNameView& sheet) { return dynamic_cast<ui::TextField&>(*sheet.viewWithIdentifier("textField")); }

class PhoneSheet : public PopupFixture {
protected:
    // Returns a strong pointer, so a test can still read the field and the superview after the
    // sheet has closed. The block writes into the fixture, which therefore has to outlive the
    // sheet.
    std::shared_ptr<FNChangeNameView> showSheet()
    {
        auto popup = FNChangeNameView::initTitle("紧急联系人电话", [this](const std::string& phone) { accepted.push_back(phone); });
        popup->show();
        return popup;
    }
    // The toast on the sheet, or "" when none shows.
    std::string toastOn(FNChangeNameView& popup)
    {
        // A missing HUD and one that is no longer shown both count as no toast, which lets callers
        // compare with "" in either case.
        auto* hud = hud::ProgressHud::HUDForView(popup);
        return hud && hud->isShown() ? hud->detailsLabel().text() : std::string();
    }

    std::vector<std::string> accepted;
};

}

TEST_F(PhoneSheet, ChecksTheNumberThenTheUsersOwnInThatOrder)
{
    // The stored number is itself well formed, so the row that types it gets past the format check
    // and shows that the second check has its own message.
    LPUserDefaults::saveValue("13800001111", "userPhone");
    struct Row {
        const char* typed;
        const char* toast; // "" when accepted
    } rows[] = {
        { "", "请输入正确的手机号" },
        { "1380000111", "请输入正确的手机号" }, // ten digits
        { "12800001111", "请输入正确的手机号" }, // second digit 2
        { "1380000111a", "请输入正确的手机号" },
        { "13800001111", "请输入其它的手机号" }, // the user's own
        { "13900002222", "" },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        accepted.clear();
        // Also removes the line logged when the previous round's sheet was freed, so that front()
        // is the first line of this tap.
        log.clear();
        auto popup = showSheet();
        numberField(*popup).setText(r.typed);
        ASSERT_TRUE(driver->tap("确定"));
        EXPECT_EQ(log.lines().front(), "sendet.tag = 0") << "logged before any check";
        EXPECT_EQ(toastOn(*popup), r.toast);
        if (*r.toast) {
            EXPECT_TRUE(accepted.empty());
            EXPECT_EQ(popup->superview(), window.get()) << "the sheet stays open";
            EXPECT_EQ(numberField(*popup).text(), r.typed) << "the text stays for correction";
            time.advance(1);
            EXPECT_EQ(toastOn(*popup), "") << "the toast goes after one second";
            popup->dismiss();
        } else {
            EXPECT_EQ(accepted, std::vector<std::string> { r.typed });
        }
        // Covers both branches: an accepted number starts the exit by itself, a refused one leaves
        // through the dismiss() above.
        time.advance(0.2);
        EXPECT_EQ(popup->superview(), nullptr);
    }
}

// Types the same number that is refused as the user's own when it is stored. This relies on no
// "userPhone" being left in the defaults at the start.
TEST_F(PhoneSheet, AnyValidNumberPassesWhenNoPhoneIsStored)
{
    auto popup = showSheet();
    driver->type("#textField", "13800001111");
    driver->tap("确定");
    EXPECT_EQ(accepted, std::vector<std::string> { "13800001111" });
}

TEST_F(PhoneSheet, KeepsElevenCharactersButWaitsForChineseComposition)
{
    auto popup = showSheet();
    auto& field = numberField(*popup);
    // Twelve characters typed, so the last one is dropped. The paste below brings thirteen and
    // loses two.
    driver->type("#textField", "138000011112");
    EXPECT_EQ(field.text(), "13800001111");
    field.setText("");
    driver->paste("#textField", "1390000222233");
    EXPECT_EQ(field.text(), "13900002222");

    // While pinyin is composing past the limit nothing is cut; the commit is cut.
    field.setText("1390000222");
    // With no commit text the composition stays open, and the field holds 10 + 3 = 13 characters.
    // Cutting here would break the pinyin before it becomes a character.
    driver->compose("#textField", { "z", "zh", "zho" }, std::nullopt);
    EXPECT_EQ(field.text(), "1390000222zho");
    driver->compose("#textField", {}, std::string("中"));
    EXPECT_EQ(field.text(), "1390000222中");
    field.setText("1390000222");
    // The commit brings two characters to the ten already there, so the second is cut to return to
    // eleven.
    driver->compose("#textField", { "x", "xu", "xue" }, std::string("雪地"));
    EXPECT_EQ(field.text(), "1390000222雪");

    // Another keyboard's composition is cut at once.
    field.setText("1390000222");
    driver->compose("#textField", { "ab" }, std::nullopt, "ja-JP");
    EXPECT_EQ(field.text(), "1390000222a");

    // An emoji is never split.
    field.setText("1390000222");
    // The emoji takes two UTF-16 units and only one place is free. Cutting at eleven units would
    // leave half of it, so the whole character goes.
    driver->paste("#textField", "😀");
    EXPECT_EQ(field.text(), "1390000222");
}

TEST_F(PhoneSheet, CancelAndMaskDoNotCallTheBlock)
{
    for (const char* closer : { "取消", "#bgView" }) {
        auto popup = showSheet();
        // A valid number is filled in, so an empty `accepted` is due to the way of closing and not
        // to a failed check.
        numberField(*popup).setText("13900002222");
        ASSERT_TRUE(driver->tap(closer)) << closer;
        time.advance(0.2);
        EXPECT_EQ(popup->superview(), nullptr) << closer;
    }
    EXPECT_TRUE(accepted.empty());
}

TEST_F(PhoneSheet, CardLayoutFocusAndKeyboard)
{
    auto popup = showSheet();
    auto& card = *popup->alertView;
    // The resting top is 812 - 10 - 34 - 246 = 522, where 34 is the home indicator. The card
    // returns there once the keyboard is gone.
    EXPECT_EQ(ui::rectText(card.frame()), "(10,522,355,246)");
    auto* title = dynamic_cast<ui::Label*>(popup->viewWithIdentifier("titleLabel"));
    EXPECT_EQ(title->text(), "紧急联系人电话");
    auto& field = numberField(*popup);
    EXPECT_EQ(field.frame(), ui::Rect(26, 80, 303, 55));
    EXPECT_EQ(field.keyboardType, ui::KeyboardType::NumberPad);
    EXPECT_EQ(field.textAlignment, ui::TextAlignment::Center);
    EXPECT_EQ(field.placeholder(), "");
    EXPECT_EQ(field.backgroundColor()->hexText(), "#F2F5F8");
    EXPECT_EQ(field.layer().cornerRadius, 15);
    EXPECT_EQ(driver->find("取消")->frame(), ui::Rect(0, 246 - 17 - 35, 176, 35));
    EXPECT_EQ(driver->find("确定")->frame(), ui::Rect(355 - 176, 246 - 17 - 35, 176, 35));

    // The field gets focus after a delay, not within show(), so the keyboard can be measured only
    // after the clock has moved.
    time.advance(0.5);
    ASSERT_TRUE(field.isFirstResponder());
    double keyboardTop = ui::Keyboard::shared().frame().y();
    EXPECT_EQ(card.frame().maxY(), keyboardTop - 10 - 34);
    field.resignFirstResponder();
    EXPECT_EQ(card.frame().y(), 522);
}

TEST_F(PhoneSheet, StopsFollowingTheKeyboardWhenGone)
{
    auto& center = core::NotificationCenter::defaultCenter();
    // Other objects may observe the keyboard too, so the test compares with this starting count
    // rather than with zero.
    const size_t before = center.observerCount(ui::Keyboard::WillShowNotification);
    {
        // The sheet is never shown: it already observes the keyboard once created, and leaving the
        // scope frees it because no window holds it.
        auto popup = FNChangeNameView::initTitle("输入好友手机号", {});
        EXPECT_GT(center.observerCount(ui::Keyboard::WillShowNotification), before) << "a live sheet follows the keyboard";
    }
    EXPECT_EQ(count("GJAlert Delloc"), 1u);
    EXPECT_EQ(center.observerCount(ui::Keyboard::WillShowNotification), before) << "the freed sheet's observers went with it";
    // Neither the pending focus nor a keyboard notification reaches the freed sheet.
    time.advance(1);
    ui::Keyboard::postWillShow(ui::Rect(0, 500, 375, 312));
    ui::Keyboard::postWillHide(ui::Rect(0, 812, 375, 312));
}
