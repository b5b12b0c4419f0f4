// The mine tab: the profile and its badge, the message dot, the entries with their sign-in rule,
// and the reload after a personal-data save.
#include "MineFixture.h"
#include "ScreenViews.h"

#include "firna/account/mine/FNEmergencyContactVC.h"
#include "firna/account/mine/FNMyMineVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/skiing/FNMyLevelController.h"
#include "firna/skiing/FNMyMedalVC.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextMetrics.h"

using namespace mine_test;

namespace {

class MineTab : public MineTest {
protected:
    // Taken from the bottom of the stack, so it still finds the tab with another screen pushed on
    // top. launch() must have run first.
    FNMyMineVC& mine() { return *dynamic_cast<FNMyMineVC*>(mineStack().viewControllers().front().get()); }
    ui::Label& userName() { return named<ui::Label>(mine(), "userName"); }
    ui::Button& userLevel() { return named<ui::Button>(mine(), "userLevel"); }
    ui::ImageView& userSex() { return named<ui::ImageView>(mine(), "userSex"); }
    ui::Button& userPic() { return named<ui::Button>(mine(), "userPic"); }
    ui::View& redDotView() { return named(mine(), "redDotView"); }

    bool promptShown() const { return driver.shows("此操作需要登录后才能操作呢"); }
    void closePrompt()
    {
        EXPECT_TRUE(driver.tap("再想想"));
        app.advance(1);
        app.settle();
    }
    // Pops without animation, then waits for pending replies so that a request of the screen just
    // left cannot reach into the next case.
    void backToTheTab()
    {
        mineStack().popToRootViewController(false);
        app.settle();
        waitForReplies();
    }
};

TEST_F(MineTab, AGuestGetsThePromptFromEveryEntryButTheSettings)
{
    // Both the stored flag and the refused profile have to be in place before the launch, since
    // the tab loads its profile as it starts.
    LPUserDefaults::saveValue("1", "lookaroundstatus");
    server.reply("POST", "/app/user/userInfo", reply(403, "未登录"));
    launch(false);
    EXPECT_EQ(userName().text(), "未登录") << "the layout's default";
    EXPECT_FALSE(mine().testView().UserInfo);
    // Names with "#" are view identifiers, the others visible texts. Some screens have two
    // entries, such as "个人资料" and "#userPic", and each is tried because each has its own control.
    for (const char* entry : { "我的勋章", "服务说明", "使用教程", "维修服务", "#userLevel", "紧急联系人", "#PersonalBtn", "个人资料", "#userPic",
             "我的消息", "#messageButton" }) {
        SCOPED_TRACE(entry);
        ASSERT_TRUE(driver.tap(entry));
        app.settle();
        EXPECT_TRUE(promptShown());
        // A count of one shows that no screen was pushed behind the prompt.
        EXPECT_EQ(mineStack().viewControllers().size(), 1u);
        // A prompt left open would make the next round's promptShown() true whatever its entry
        // did.
        closePrompt();
    }
    ASSERT_TRUE(driver.tap("设置"));
    app.settle();
    ASSERT_EQ(mineStack().viewControllers().size(), 2u);
    EXPECT_EQ(mineStack().topViewController()->className(), "FNSettingVC");
    EXPECT_TRUE(mineStack().topViewController()->hidesBottomBarWhenPushed);
}

TEST_F(MineTab, ShowsTheProfileAndFillsTheHolder)
{
    // Differs from the profile's number, so finding 13900001111 afterwards proves that the load
    // overwrote it.
    LPUserDefaults::saveValue("13000000000", "userPhone");
    launch();
    EXPECT_EQ(userName().text(), "雪山飞狐");
    // The leading space is added by the badge: the level name "高级滑手" sent in a later test shows as
    // " 高级滑手".
    EXPECT_EQ(userLevel().currentTitle(), " 中级滑手");
    EXPECT_EQ(userLevel().backgroundColor(), colorWithHexString("#16BAB5")) << "level 3's colour";
    EXPECT_EQ(userLevel().currentImage()->name(), "rank");
    ASSERT_TRUE(userSex().image());
    EXPECT_EQ(userSex().image()->name(), "nan");
    // The mark stands 4 points after the name's last character, not at the label's far end.
    const double nameEnd = userName().frame().x() + ui::TextMetrics::measure("雪山飞狐", userName().font(), 0).width;
    // The range of 0 to 6 points takes in the 4-point gap and small measuring differences, yet
    // fails a mark placed by the label's full width.
    EXPECT_GE(userSex().frame().x(), nameEnd);
    EXPECT_LE(userSex().frame().x(), nameEnd + 6);
    EXPECT_EQ(userPic().backgroundImageURLForState(ui::ControlState::Normal), "");
    ASSERT_TRUE(ZKTools::shareInstance().UserInfo());
    EXPECT_EQ(ZKTools::shareInstance().UserInfo()->userUid, "10001");
    EXPECT_EQ(stored("userPhone"), "13900001111");
    EXPECT_EQ(redDotView().layer().cornerRadius, 4);
    EXPECT_TRUE(redDotView().clipsToBounds());
}

TEST_F(MineTab, LevelBadgeAndGenderMarkFollowTheRecord)
{
    launch();
    struct Case {
        const char* levelSort;
        const char* gender;
        const char* title;
        const char* colour;
        const char* mark; // "" none, "-" unchanged from "nv"
    };
    // The rows run in order on one tab, and the order matters: gender "5" leaves the mark alone,
    // so its "-" holds only because the row before it set "nv". An empty or non-numeric gender
    // removes the mark. Levels "0", "21" and "-1" share one fallback colour, while an empty level
    // gets its own colour and the title "初级" in place of the record's level name.
    const Case cases[] = {
        { "3", "2", " 中级滑手", "#16BAB5", "nv" },
        { "20", "1", " 中级滑手", "#FB3747", "nan" },
        { "", "", "初级", "#A0C728", "" },
        { "0", "2", " 中级滑手", "#FF3521", "nv" },
        { "21", "5", " 中级滑手", "#FF3521", "-" },
        { "-1", "abc", " 中级滑手", "#FF3521", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.levelSort) + "/" + c.gender);
        // Parsed anew for each row, so one row's values cannot carry over into the next.
        core::Json record = core::Json::parse(kProfile);
        record["levelSort"] = c.levelSort;
        record["gender"] = c.gender;
        server.reply("POST", "/app/user/userInfo", reply(200, "成功", record.dump()));
        // Reloads the tab in place. A new launch would build a new mark and hide whether gender
        // "5" keeps the old one.
        core::NotificationCenter::defaultCenter().post("personInfoChangedSuccess");
        waitForReplies();
        EXPECT_EQ(userLevel().currentTitle(), c.title);
        EXPECT_EQ(userLevel().backgroundColor(), colorWithHexString(c.colour));
        std::string mark = userSex().image() ? userSex().image()->name() : "";
        EXPECT_EQ(mark, std::string(c.mark) == "-" ? "nv" : c.mark);
    }
}

TEST_F(MineTab, EachEntryOpensItsScreenWithoutTheTabBar)
{
    // The emergency contact screen loads its number when opened, so it needs an answer here.
    server.reply("POST", "/app/user/emergencyPhone", reply(200, "成功", "null"));
    launch();
    struct Case {
        const char* entry;
        const char* screen;
    };
    const Case cases[] = {
        { "我的勋章", "FNMyMedalVC" },
        { "服务说明", "FNServiceDescriptionVC" },
        { "使用教程", "FNUseTutorialVC" },
        { "维修服务", "FNMaintenanceServiceVC" },
        { "#userLevel", "FNMyLevelController" },
        { "紧急联系人", "FNEmergencyContactVC" },
        { "#PersonalBtn", "FNPersonalHomeVC" },
        { "设置", "FNSettingVC" },
        { "个人资料", "FNPersonalDataVC" },
        { "#userPic", "FNPersonalDataVC" },
        { "我的消息", "FNMyNotificationController" },
        { "#messageButton", "FNMyNotificationController" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        ASSERT_TRUE(driver.tap(c.entry));
        app.settle();
        EXPECT_FALSE(promptShown());
        // Exactly two: the tab and one screen, so a tap that pushed twice would fail.
        ASSERT_EQ(mineStack().viewControllers().size(), 2u);
        EXPECT_EQ(mineStack().topViewController()->className(), c.screen);
        EXPECT_TRUE(mineStack().topViewController()->hidesBottomBarWhenPushed);
        backToTheTab();
    }
    // Other tags of the row handler do nothing.
    auto* repair = driver.findAs<ui::Button>("tag:1003");
    ASSERT_TRUE(repair);
    ASSERT_EQ(repair->currentTitle(), "维修服务");
    // The tag alone picks the screen. With 1004 the button can still be tapped and its handler
    // still runs, but nothing is pushed.
    repair->setTag(1004);
    ASSERT_TRUE(driver.tap("tag:1004"));
    app.settle();
    EXPECT_EQ(mineStack().viewControllers().size(), 1u);
}

TEST_F(MineTab, WithoutAProfileOnlyTheLevelBadgeAsksToSignIn)
{
    // Here the user is signed in but has no profile, unlike the guest above who has neither. The
    // two states lead to different prompts.
    server.reply("POST", "/app/user/userInfo", reply(500, "系统维护中"));
    launch();
    EXPECT_TRUE(driver.showsToast("系统维护中"));
    EXPECT_FALSE(ZKTools::shareInstance().UserInfo()) << "a refused profile changes nothing";
    EXPECT_FALSE(mine().testView().UserInfo);
    EXPECT_EQ(stored("userPhone"), "13900001111") << "as the sign-in stored it";
    letToastsPass();

    // The badge leads to a screen that shows the profile, so it asks for a sign-in when there is
    // none, even though the user has signed in.
    ASSERT_TRUE(driver.tap("#userLevel"));
    app.settle();
    EXPECT_TRUE(promptShown());
    closePrompt();
    // This entry goes by the sign-in and opens without a profile.
    ASSERT_TRUE(driver.tap("紧急联系人"));
    app.settle();
    EXPECT_FALSE(promptShown());
    EXPECT_TRUE(dynamic_cast<FNEmergencyContactVC*>(mineStack().topViewController()));
}

TEST_F(MineTab, TheMessageDotIsReadAtEveryAppearance)
{
    launch();
    EXPECT_TRUE(redDotView().isHidden());
    // The type counts as well as the value: the string "1" shows the dot, the number 1 does not.
    // The closing "1" shows that a hidden dot can come back.
    for (const auto& [stored, shown] : std::vector<std::pair<core::Json, bool>> { { "1", true }, { "0", false }, { 1, false }, { "1", true } }) {
        SCOPED_TRACE(stored.dump());
        LPUserDefaults::saveValue(stored, "showNotificationTips");
        // Leaving for tab 0 and returning to tab 4 makes the mine tab appear again, which is when
        // it reads the stored value.
        delegate->mainTabBarController->setSelectedIndex(0);
        app.settle();
        delegate->mainTabBarController->setSelectedIndex(4);
        app.settle();
        EXPECT_EQ(!redDotView().isHidden(), shown);
    }
    // The dot is visible at this point, so a missing value has to hide it actively and not just
    // leave it as it was.
    LPUserDefaults::removeValueWithKey("showNotificationTips");
    delegate->mainTabBarController->setSelectedIndex(0);
    app.settle();
    delegate->mainTabBarController->setSelectedIndex(4);
    app.settle();
    EXPECT_TRUE(redDotView().isHidden());
}

TEST_F(MineTab, APersonalDataSaveRefreshesTheTab)
{
    launch();
    // Counted after the launch, so the check below holds however many loads the launch itself
    // needed.
    auto loads = server.requests("/app/user/userInfo").size();
    server.reply("POST", "/app/user/userInfo",
        reply(200, "成功", R"({"userUid":"10001","name":"小雪","levelSort":"5","levelName":"高级滑手","gender":"2","avatar":"http://127.0.0.1:1/new.png","phone":"13900001111"})"));
    core::NotificationCenter::defaultCenter().post("personInfoChangedSuccess");
    waitForReplies();
    EXPECT_EQ(server.requests("/app/user/userInfo").size(), loads + 1);
    EXPECT_EQ(userName().text(), "小雪");
    EXPECT_EQ(userLevel().currentTitle(), " 高级滑手");
    EXPECT_EQ(userLevel().backgroundColor(), colorWithHexString("#FC5B9C"));
    EXPECT_EQ(userPic().backgroundImageURLForState(ui::ControlState::Normal), "http://127.0.0.1:1/new.png");
    EXPECT_EQ(ZKTools::shareInstance().UserInfo()->name, "小雪");
}

TEST_F(MineTab, TheMedalScreenSavesItsDisplaySettingWhole)
{
    server.reply("POST", "/app/userMedal/list", reply(200, "成功", R"({"list":[{"id":"1","name":"初雪之旅","km":"10"}],"medalList":[]})"));
    // The switch stands for "medal", here 0 and so off. The other fields are there to be sent back
    // untouched.
    server.reply("POST", "/app/userSet/getSet", reply(200, "成功", R"({"id":7,"userUid":10001,"fans":1,"medal":0})"));
    server.reply("POST", "/app/userSet/setSet", reply(200, "已保存"));
    launch();
    ASSERT_TRUE(driver.tap("我的勋章"));
    app.settle();
    waitForReplies();
    ASSERT_TRUE(dynamic_cast<FNMyMedalVC*>(mineStack().topViewController()));
    EXPECT_EQ(bodies("/app/userSet/getSet"), std::vector<core::Json> { core::Json::object() });
    EXPECT_EQ(server.requests("/app/userMedal/list").size(), 1u);
    EXPECT_TRUE(driver.shows("对外展示"));
    EXPECT_FALSE(viewNamed<ui::Switch>(driver, "statusSw").isOn());
    ASSERT_TRUE(driver.tap("#statusSw"));
    waitForReplies();
    app.settle();
    // One tap sends one request that turns "medal" from 0 to 1 and returns the rest as received.
    // The ids stay numbers: 7 and 10001 must not come back as strings.
    EXPECT_EQ(bodies("/app/userSet/setSet"), (std::vector<core::Json> { { { "id", 7 }, { "userUid", 10001 }, { "fans", 1 }, { "medal", 1 } } }));
    EXPECT_TRUE(driver.showsToast("已保存"));
    EXPECT_TRUE(viewNamed<ui::Switch>(driver, "statusSw").isOn());
}

TEST_F(MineTab, TheLevelScreenShowsTheHoldersProfile)
{
    launch();
    ASSERT_TRUE(driver.tap("#userLevel"));
    app.settle();
    ASSERT_TRUE(dynamic_cast<FNMyLevelController*>(mineStack().topViewController()));
    EXPECT_EQ(viewNamed<ui::Label>(driver, "userNameLabel").text(), "雪山飞狐");
    EXPECT_EQ(viewNamed<ui::Button>(driver, "levelButton").backgroundColor(), colorWithHexString("#16BAB5"));
    // Of 13900001111 the first three and last four digits stay and the middle four become stars.
    EXPECT_EQ(viewNamed<ui::Label>(driver, "phoneLabel").text(), "手机号: 139****1111");
    // An empty number gives two dashes, with no attempt to cut digits out of it.
    EXPECT_EQ(FNMyLevelController::maskedPhoneText(""), "手机号: --");
}

}
