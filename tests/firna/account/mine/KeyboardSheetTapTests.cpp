// The app's input sheets with the keyboard up: one tap on the sheet's button does what the button
// is for, as on the phone (the keyboard manager leaves touches on controls to the controls).
#include "MineFixture.h"

#include "firna/account/mine/FNAccountSecurityVC.h"
#include "firna/account/mine/FNEmergencyContactVC.h"
#include "firna/account/mine/FNPersonalDataVC.h"
#include "firna/account/signin/FNVerificationCodeVC.h"
#include "firna/circle/FNCommentListView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"

using namespace mine_test;

namespace {

// The counter is a member because the comment sheet's callback raises it after the lambda that
// built the sheet has returned. GoogleTest makes a new fixture for each test, so it starts at 0.
class KeyboardSheetTap : public MineTest {
protected:
    void openRow(const char* row)
    {
        // A failed ASSERT leaves only this helper. The failure is recorded, but the calling lambda
        // still goes on to its typing.
        ASSERT_TRUE(driver.tap(row));
        app.advance(0.5);
        app.settle();
    }
    int closed = 0;
};

// The cases share one launched app, so each starts on what the one before left behind. In each
// round `open` shows the input and types, the keyboard must be up, a single tap follows, and
// `check` looks at the effect once replies are in.
TEST_F(KeyboardSheetTap, OneTapOnTheButtonWithTheKeyboardUpDoesWhatItSays)
{
    struct Case {
        const char* name;
        std::function<void()> open; // shows the sheet and types into it
        const char* button;
        std::function<void()> check; // what the one tap did
    };
    const Case cases[] = {
        { "nickname",
            [this] {
                push<FNPersonalDataVC>();
                openRow("昵称");
                ASSERT_TRUE(driver.type("#textField", "小雪"));
            },
            "确定",
            [this] {
                // The count is asserted first because the next line indexes element 0, which must
                // exist. It also shows that one tap sent one request.
                ASSERT_EQ(bodies("/app/user/setUserInfo").size(), 1u);
                EXPECT_EQ(core::textAt(bodies("/app/user/setUserInfo")[0], "name"), "小雪");
            } },
        { "emergency contact",
            [this] {
                push<FNEmergencyContactVC>();
                openRow("紧急联系人电话");
                ASSERT_TRUE(driver.type("#textField", "13700005555"));
            },
            "确定",
            [this] {
                // Comparing the whole vector demands exactly one request with exactly this body. A
                // second submission would add an element and fail.
                EXPECT_EQ(bodies("/app/user/setEmergencyPhone"), (std::vector<core::Json> { { { "phone", "13700005555" } } }));
            } },
        { "SMS code with three digits",
            [this] {
                auto screen = std::make_shared<FNVerificationCodeVC>();
                screen->Phone = "13900001111";
                push(screen);
                // Toasts cover what they are shown on, so one left from opening the screen has to
                // go before the field is typed into.
                letToastsPass();
                ASSERT_TRUE(driver.type("#contentF", "123"));
            },
            "#SaveBtn",
            [this] {
                // No letToastsPass comes between tap and check, so the toast is still up. Three
                // digits are refused on the phone: the input keeps the focus and no sign-in
                // request leaves.
                EXPECT_TRUE(driver.showsToast("请输入验证码"));
                EXPECT_TRUE(driver.raw().find("#contentF")->isFirstResponder()) << "the keyboard stays";
                EXPECT_TRUE(ui::Keyboard::shared().isVisible());
                EXPECT_TRUE(server.requests("/app/login/oauth/login").empty());
            } },
        { "comment sheet",
            [this] {
                auto sheet = FNCommentListView::initTitle(core::Json::object(), [this](const std::string&) { ++closed; });
                sheet->show();
                app.advance(0.5);
                app.settle();
                ASSERT_TRUE(driver.type("#sheetCommentTF", "我也去"));
            },
            "#closeButton",
            [this] {
                // The callback has to have run by now, while the sheet itself gets another half
                // second to leave the screen.
                EXPECT_EQ(closed, 1);
                app.advance(0.5);
                app.settle();
                EXPECT_FALSE(driver.exists("#sheetCommentTF")) << "the sheet went away";
            } },
        { "phone change",
            [this] {
                push<FNAccountSecurityVC>();
                openRow("修改手机号");
                ASSERT_TRUE(driver.type("#textField", "13900002222"));
                ASSERT_TRUE(driver.type("#CodeTF", "1234"));
            },
            "确定",
            [this] {
                EXPECT_EQ(bodies("/app/user/modifyPhone"), (std::vector<core::Json> { { { "phone", "13900002222" }, { "code", "1234" } } }));
            } },
    };
    // The replies are registered before the launch, so they are in place for whichever screen asks
    // first.
    server.reply("POST", "/app/user/setUserInfo", reply(200, "成功"));
    server.reply("POST", "/app/user/emergencyPhone", reply(200, "成功", "null"));
    server.reply("POST", "/app/user/setEmergencyPhone", reply(200, "成功"));
    server.reply("POST", "/app/user/modifyPhone", reply(200, "修改成功"));
    server.reply("GET", "/app/login/getCode", reply(200, "成功"));
    launch();
    // The last case signs the user out: it goes last.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        // An ASSERT that fails inside `open` does not end this loop, so this check is what stops
        // the test when no input took the focus.
        ASSERT_TRUE(ui::Keyboard::shared().isVisible()) << "the keyboard is up before the tap";
        ASSERT_TRUE(driver.tap(c.button));
        waitForReplies();
        c.check();
    }
}

}
