// The emergency contact: the number the server keeps, "去设置" without one, and the set road
// through the phone-number sheet with its checks.
#include "MineFixture.h"

#include "firna/account/mine/FNEmergencyContactVC.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

using namespace mine_test;

namespace {

class EmergencyContact : public MineTest {
protected:
    // The server's answer for the number has to be set before this call, because the screen asks
    // for it as it is pushed.
    std::shared_ptr<FNEmergencyContactVC> open()
    {
        launch();
        return push<FNEmergencyContactVC>();
    }

    // Leaves the sheet up when the number is refused, so a caller testing a refusal has to close
    // it. A failed ASSERT here returns from this helper alone and the calling test runs on.
    void typeInSheet(const std::string& number)
    {
        ASSERT_TRUE(driver.tap("紧急联系人电话"));
        app.advance(0.5);
        app.settle();
        ASSERT_TRUE(driver.shows("紧急联系人电话"));
        ASSERT_TRUE(driver.type("#textField", number));
        ASSERT_TRUE(driver.tap("确定"));
        waitForReplies();
    }
};

TEST_F(EmergencyContact, ShowsTheServersNumberOrTheInvitation)
{
    struct Case {
        const char* data;
        const char* shown;
    };
    // `data` is raw JSON placed in the reply: a quoted string, a null, an empty string and an
    // object where a string belongs. The last three end in the invitation.
    const Case cases[] = { { R"("13700001234")", "13700001234" }, { "null", "去设置" }, { R"("")", "去设置" }, { "{}", "去设置" } };
    launch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        server.reply("POST", "/app/user/emergencyPhone", reply(200, "成功", c.data));
        auto screen = push<FNEmergencyContactVC>();
        EXPECT_EQ(screen->title(), "紧急联系人");
        EXPECT_EQ(named<ui::Label>(*screen, "ContactPhone").text(), c.shown);
        EXPECT_EQ(bodies("/app/user/emergencyPhone").back(), core::Json::object());
    }
    // Written out by hand because this body must lack the "data" key altogether.
    server.reply("POST", "/app/user/emergencyPhone", R"({"status":200,"msg":"成功"})");
    EXPECT_EQ(named<ui::Label>(*push<FNEmergencyContactVC>(), "ContactPhone").text(), "去设置") << "no data at all";

    // After a refused load the label stays empty, so a failure is not taken for a user without a
    // contact.
    server.reply("POST", "/app/user/emergencyPhone", reply(500, "系统维护中"));
    auto refused = push<FNEmergencyContactVC>();
    EXPECT_TRUE(driver.showsToast("系统维护中"));
    EXPECT_EQ(named<ui::Label>(*refused, "ContactPhone").text(), "");
}

TEST_F(EmergencyContact, TheSheetRefusesABadNumberAndTheUsersOwnBeforeAnyRequest)
{
    server.reply("POST", "/app/user/emergencyPhone", reply(200, "成功", "null"));
    open();
    struct Case {
        const char* typed;
        const char* toast;
    };
    // The first number has 10 digits, one short of a mobile number. The second is well formed but
    // is the signed-in user's own.
    const Case cases[] = { { "1370000123", "请输入正确的手机号" }, { "13900001111", "请输入其它的手机号" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        typeInSheet(c.typed);
        EXPECT_TRUE(driver.showsToast(c.toast));
        letToastsPass();
        // The refused sheet is still open and must go before the next round taps the row again.
        ASSERT_TRUE(driver.tap("取消"));
        app.advance(0.5);
        app.settle();
    }
    EXPECT_TRUE(server.requests("/app/user/setEmergencyPhone").empty());
}

TEST_F(EmergencyContact, AnAcceptedNumberShowsAtOnceAndARefusedOneKeepsTheOld)
{
    server.reply("POST", "/app/user/emergencyPhone", reply(200, "成功", R"("13700001234")"));
    auto screen = open();

    // Answers a single request, so the same number can be refused here and accepted below.
    server.replyOnce("POST", "/app/user/setEmergencyPhone", devserver::Reply::json(reply(500, "号码不可用")));
    typeInSheet("13600005678");
    EXPECT_TRUE(driver.showsToast("号码不可用"));
    EXPECT_EQ(named<ui::Label>(*screen, "ContactPhone").text(), "13700001234");
    letToastsPass();

    server.replyOnce("POST", "/app/user/setEmergencyPhone", devserver::Reply::json(reply(200, "设置成功")));
    typeInSheet("13600005678");
    EXPECT_EQ(bodies("/app/user/setEmergencyPhone").back(), (core::Json { { "phone", "13600005678" } }));
    EXPECT_EQ(named<ui::Label>(*screen, "ContactPhone").text(), "13600005678");
    EXPECT_FALSE(driver.showsToast("设置成功")) << "no toast on success";
    // The one request is the load made by open(). The new number comes from what was typed.
    EXPECT_EQ(server.requests("/app/user/emergencyPhone").size(), 1u) << "no reload";
}

}
