// Creating and joining a team, the team page, the team chat screen and the team history, against
// a loopback app server and the in-process messaging service.
#include "AppHarness.h"
#include "FakeServer.h"
#include "MessagingFixture.h"
#include "ScreenViews.h"

#include "firna/app/FNTabBarViewController.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DSBaActivityView.h"
#include "firna/common/FNUserHelmetModel.h"
#include "firna/common/ZKTools.h"
#include "firna/device/FNDeviceColorPickerView.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/social/chat/FNGroupChatController.h"
#include "firna/social/teams/FNFailJoinTeamView.h"
#include "firna/social/teams/FNFriendGroupVC.h"
#include "firna/social/teams/FNGroupVC.h"
#include "firna/social/teams/FNLocationMapVC.h"
#include "firna/social/teams/FNNearbyFriendVC.h"
#include "firna/social/teams/FNTeamHistoryVC.h"
#include "firna/social/teams/FNTeamMemberListCell.h"
#include "firna/social/teams/FNTeamMemberListVC.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/location/LocationManager.h"
#include "platform/location/PositionSource.h"
#include "platform/sdk/chatkit/ChatController.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/sdk/refresh/RefreshFooter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/VisibleViewController.h"
#include "tools/devserver/DevServer.h"

#include "Replies.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

using testing_support::reply;

namespace {

using core::Json;

// An error body in a different shape from what reply() is used for:
// AFailedChatJoinIsToldAndATransportFailureShowsThePopup sends it with HTTP status 500, so the
// request itself fails, whereas reply(500, ...) elsewhere goes out without an HTTP failure status.
// That test also checks that the message in here does not turn up as a toast.
const char* const kTeamErrorBody = R"({"timestamp":"2024-01-01","status":500,"error":"Internal Server Error","message":"服务器繁忙","path":"/app/x"})";

// The signed-in user 10001 with a bound helmet, in the tab shell on tab 1, signed in to the
// messaging service; the peer 10000 captains the chat group T-2048.
class TeamScreens : public testing_support::ScreenTest {
protected:
    void SetUp() override
    {
        auto& service = testing_support::freshMessaging("10001", { { "10000", "踏雪无痕", "" } });
        service.seedGroup({ "T-2048", "Meeting", "204812的队伍", "10000", { "10000", "10002" } });
        app.settle();
        ASSERT_TRUE(server.start());
        server.installAsAppServer();
        server.reply("POST", "/app/user/setGpsToken", reply(200, "ok"));
        server.reply("POST", "/app/user/userInfo", reply(500, "未登录"));
        // Status "0" is the default, so a test that opens the shell without further replies lands
        // on the lobby. Tests that need the team page replace this reply, and when they do so
        // decides which root they start from.
        server.reply("POST", "/app/user/getUserTeam", reply(200, "成功", R"({"status":"0"})"));
        LPUserDefaults::saveValue("13900001111", "userPhone");
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue("token-1", "LoginToken");
        FNUserHelmetModel helmet;
        helmet.status = "1";
        helmet.helmetNo = "H-77";
        ZKTools::shareInstance().setHelmetModel(helmet);
        // The observer looks at tab 1's root at the moment the notification is posted, not
        // afterwards. "lobby" or "team page" in the list therefore tells which screen was still
        // the root, and that is how the tests prove that the announcement precedes the root
        // change.
        m_notified = core::NotificationCenter::defaultCenter().addObserver("centralManagerCreateGroupUpdate", [this](const core::Notification&) {
            notifications.push_back(lobby() ? "lobby" : "team page");
        });
    }
    void TearDown() override
    {
        // The server is finished first, while the messaging service is still installed, so a late
        // reply still finds one. The settings are reached through static calls and do not belong
        // to this fixture, so a value left behind could carry over into the next test.
        testing_support::finishServer(server);
        im::IMManager::install(nullptr);
        core::Settings::clear("FIRNA_SERVER_URL");
        core::Settings::clear("FIRNA_OSS_URL");
    }
    // Builds a new shell on every call, so a test that loops gets fresh screens and a fresh stack
    // in each pass. References to screens of the previous shell must not be used after this.
    void showShell()
    {
        shell = std::make_shared<FNTabBarViewController>();
        app.setRoot(shell);
        app.settle();
        // Tab 1 is selected once the count of activity views has dropped to zero, so that the
        // shell's own start-up loading is over before the team tab is looked at.
        EXPECT_TRUE(app.pumpUntil([] { return DSBaActivityView::currentShowTimes() == 0; }));
        shell->setSelectedIndex(1);
        app.settle();
        settle();
    }
    // Replies in, toasts and transitions over.
    void settle()
    {
        // The order matters: replies first, because they start the toasts and transitions that the
        // 1.2 seconds then run out. A test that wants to see a toast must not call this; it uses
        // app.waitForReplies() and checks at once.
        app.waitForReplies();
        app.advance(1.2);
        app.settle();
    }
    ui::NavigationController& teamStack() { return *shell->barViewControllers.at(1); }
    // Tolerates a missing shell because the notification observer calls it, and that may happen in
    // a test that has not shown one. It yields null as well when the root is some other screen.
    FNGroupVC* lobby() { return shell ? dynamic_cast<FNGroupVC*>(teamStack().viewControllers().front().get()) : nullptr; }
    // Unlike lobby() this does not check the shell, so showShell() or an equivalent must have run
    // before.
    FNTeamMemberListVC* teamPage() { return dynamic_cast<FNTeamMemberListVC*>(teamStack().viewControllers().front().get()); }
    template <typename T>
    T* top() { return dynamic_cast<T*>(teamStack().topViewController()); }

    // Needs the lobby as the tab's root, that is, a getUserTeam reply without a team at the time
    // of the call. The returned reference belongs to the navigation stack and dies with the shell
    // or when the stack's root is replaced. A missing screen is reported by the expectation, but
    // the dereference follows regardless.
    FNFriendGroupVC& openCreateOrJoin()
    {
        showShell();
        EXPECT_TRUE(driver.tap("#friendGroupButton"));
        app.advance(1);
        app.settle();
        auto* screen = top<FNFriendGroupVC>();
        EXPECT_TRUE(screen);
        return *screen;
    }
    // Typing adds to what the field already holds: "123" followed by "4" is later sent as the
    // password "1234". The field name gets "Field" appended, so "PassWordView" addresses
    // "#PassWordViewField".
    void typeCode(const std::string& field, const std::string& digits)
    {
        EXPECT_TRUE(driver.type("#" + field + "Field", digits)) << field;
    }
    // The team page as tab 1's root for this status record (and these members).
    FNTeamMemberListVC& openTeamPage(const std::string& team, const std::string& members = R"({"name":"204812","number":"0","list":[]})")
    {
        // Both replies have to be in place before the shell is shown, because the status record
        // decides whether tab 1 starts with the team page, and the page then asks for its members.
        server.reply("POST", "/app/user/getUserTeam", reply(200, "成功", team));
        server.reply("GET", "/app/helmetTeam/memberList", reply(200, "成功", members));
        showShell();
        auto* page = teamPage();
        EXPECT_TRUE(page);
        return *page;
    }

    testing_support::FakeServer server;
    std::shared_ptr<FNTabBarViewController> shell;
    std::vector<std::string> notifications;

private:
    // Declared last, so it is destroyed before the shell and the list of notifications that the
    // observer's closure uses.
    core::ObserverToken m_notified;
};

// --- Create or join

TEST_F(TeamScreens, JoinChecksComeInOrderAndFourOrFiveDigitsAreSent)
{
    struct Case {
        const char* number;
        const char* password;
        bool helmet;
        const char* toast; // nullptr: sent
    };
    // Each refused row breaks exactly one check: a three-digit number, a three-digit password,
    // then no helmet with both codes valid. The last two rows show that numbers of four and five
    // digits both go through.
    const Case cases[] = {
        { "123", "1234", true, "输入队伍编号" },
        { "1234", "123", true, "请输入队伍密码" },
        { "1234", "1234", false, "您还没有绑定设备，请绑定设备后。再试。" },
        { "1234", "1234", true, nullptr },
        { "12345", "9876", true, nullptr },
    };
    // The server refuses the join, so the rows that are sent stay on this screen and no team page
    // or chat join gets mixed into the loop.
    server.reply("POST", "/app/helmetTeam/joinTeam", reply(500, "不存在队伍或编号密码错误"));
    // The request log is not cleared between rows, so this running total is what a refused row
    // must leave unchanged. The fourth row raises it to 1 and the fifth to 2.
    size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + "/" + c.password);
        // The helmet is set again in every pass because the third row takes it away, and the rows
        // after it need it.
        if (c.helmet) {
            FNUserHelmetModel helmet;
            helmet.helmetNo = "H-77";
            ZKTools::shareInstance().setHelmetModel(helmet);
        } else {
            // The typed empty pointer stands for having no helmet; the other branch hands over a
            // model by value.
            ZKTools::shareInstance().setHelmetModel(std::shared_ptr<const FNUserHelmetModel>());
        }
        openCreateOrJoin();
        typeCode("TeamNumberView", c.number);
        typeCode("PassWordView", c.password);
        ASSERT_TRUE(driver.tap("#joinButton"));
        app.waitForReplies();
        auto joins = server.requests("/app/helmetTeam/joinTeam");
        if (c.toast) {
            EXPECT_TRUE(driver.showsToast(c.toast));
            EXPECT_EQ(joins.size(), sent);
        } else {
            ASSERT_EQ(joins.size(), ++sent);
            EXPECT_EQ(joins.back().json(), (Json { { "troopUid", c.number }, { "password", c.password }, { "helmetNo", "H-77" } }));
            // The refusal arrives in a normally delivered reply, which is what separates this case
            // from the failed request that brings up FNFailJoinTeamView.
            EXPECT_TRUE(driver.showsToast("不存在队伍或编号密码错误")) << "a refusal is a toast, not the popup";
            EXPECT_FALSE(driver.findVisible("class:FNFailJoinTeamView"));
        }
        // Lets the toast run out, so that the next row cannot pass on a message left over from
        // this one.
        app.advance(1.5);
        app.settle();
    }
}

TEST_F(TeamScreens, AJoinMakesTheTeamPageTheRootAndJoinsTheChat)
{
    auto& screen = openCreateOrJoin();
    (void)screen;
    // These replies are changed after the lobby is up. Had the status been "1" from the start, the
    // shell would have opened on the team page and there would be no join screen to use.
    server.reply("POST", "/app/helmetTeam/joinTeam", reply(200, "成功", R"("T-2048")"));
    server.reply("POST", "/app/user/getUserTeam", reply(200, "成功", R"({"status":"1","teamName":"204812","imCode":"T-2048"})"));
    server.reply("GET", "/app/helmetTeam/memberList", reply(200, "成功", R"({"name":"204812","list":[]})"));
    typeCode("TeamNumberView", "204812");
    typeCode("PassWordView", "2048");
    ASSERT_TRUE(driver.tap("#joinButton"));
    settle();
    EXPECT_EQ(notifications, std::vector<std::string> { "lobby" }) << "announced before the root changes";
    EXPECT_TRUE(teamPage());
    // One controller on the stack means that the team page replaced the lobby and the join screen
    // instead of being pushed on top of them.
    EXPECT_EQ(teamStack().viewControllers().size(), 1u);
    // Two different proofs: the first shows that the request was made, the second that the service
    // took the user into the group, whose seeded members were 10000 and 10002.
    EXPECT_EQ(im::IMManager::shared().groupRequests().back(), "join T-2048");
    EXPECT_EQ(im::IMManager::shared().groupInfo("T-2048")->members.back(), "10001");
}

TEST_F(TeamScreens, AFailedChatJoinIsToldAndATransportFailureShowsThePopup)
{
    openCreateOrJoin();
    // The trailing 500 is the HTTP status, which makes this a failed request rather than a refusal
    // by the server's own status field.
    server.reply("POST", "/app/helmetTeam/joinTeam", kTeamErrorBody, 500);
    typeCode("TeamNumberView", "204812");
    typeCode("PassWordView", "2048");
    ASSERT_TRUE(driver.tap("#joinButton"));
    app.waitForReplies();
    app.advance(0.5);
    app.settle();
    EXPECT_TRUE(driver.findVisible("class:FNFailJoinTeamView"));
    EXPECT_FALSE(driver.showsToast("服务器繁忙"));
    // The popup has to be dismissed before the join button is tapped again. The fields keep their
    // digits, so the second attempt needs no typing.
    ASSERT_TRUE(driver.tap("知道了"));
    app.advance(0.5);
    app.settle();

    // Makes the next join at the messaging service fail while the app server accepts the user, so
    // the team is joined but its chat is not.
    im::IMManager::shared().failNext(im::Operation::Join, { im::kErrorInjected, "down" });
    server.reply("POST", "/app/helmetTeam/joinTeam", reply(200, "成功", R"("T-2048")"));
    server.reply("POST", "/app/user/getUserTeam", reply(200, "成功", R"({"status":"1","teamName":"204812","imCode":"T-2048"})"));
    server.reply("GET", "/app/helmetTeam/memberList", reply(200, "成功", R"({"list":[]})"));
    ASSERT_TRUE(driver.tap("#joinButton"));
    // Uses the short wait instead of settle(), whose 1.2 seconds are meant to let toasts run out
    // before the check below.
    app.waitForReplies();
    app.settle();
    EXPECT_TRUE(driver.showsToast("加入队伍聊天失败"));
}

TEST_F(TeamScreens, EverySwitchToCreateAsksForACodeAndTheLabelShowsTheLast)
{
    // Two answers are queued, yet the screen will ask three times. The third request has no new
    // code to deliver, and the checks at the end expect the second code, 510002, to stand.
    server.replyOnce("POST", "/app/helmetTeam/getCode", devserver::Reply::json(reply(200, "成功", R"("510001")")));
    server.replyOnce("POST", "/app/helmetTeam/getCode", devserver::Reply::json(reply(200, "成功", R"("510002")")));
    auto& screen = openCreateOrJoin();
    // The screen opens on the join side, so the first tap on the create side is a real switch.
    EXPECT_TRUE(viewNamed<ui::Button>(driver, "TopJoinButton").isSelected());
    EXPECT_EQ(screen.testView().Layoutconstraint_View_Height, 350); // ceil(0.9333 × 375)
    // Two rounds of going to the create side and back; with the tap after the loop that makes
    // three switches and so three requests.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(driver.tap("#TopCreateButton"));
        app.waitForReplies();
        ASSERT_TRUE(driver.tap("#TopJoinButton"));
    }
    ASSERT_TRUE(driver.tap("#TopCreateButton"));
    EXPECT_EQ(screen.testView().Layoutconstraint_View_Height, 290); // ceil(0.7733 × 375)
    EXPECT_TRUE(viewNamed(driver, "createView").isHidden() == false && viewNamed(driver, "JoinView").isHidden());
    app.waitForReplies();
    // The request log is looked up with a double slash here, unlike the path under which the
    // replies are registered. The spelling in this call is part of what makes the count come out
    // at 3.
    EXPECT_EQ(server.requests("/app//helmetTeam/getCode").size(), 3u);
    EXPECT_EQ(screen.testView().TeamCode.value_or(""), "510002");
    EXPECT_EQ(viewNamed<ui::Label>(driver, "createTeamNumber").text(), "队伍编号：510002");
}

TEST_F(TeamScreens, ACreationResumesAtTheStepThatFailed)
{
    // The flow under test has four server-side steps: get a code, create the team, create the chat
    // group, store the group's id. This test fails all but the second in turn and checks that the
    // next tap picks up from there.
    server.reply("POST", "/app/helmetTeam/getCode", reply(500, "服务繁忙"));
    auto& screen = openCreateOrJoin();
    ASSERT_TRUE(driver.tap("#TopCreateButton"));
    app.waitForReplies();
    EXPECT_TRUE(driver.showsToast("服务繁忙"));
    app.advance(1.5);
    typeCode("CreatePassWordView", "123");
    ASSERT_TRUE(driver.tap("#createButton"));
    EXPECT_TRUE(driver.showsToast("请输入队伍密码"));
    app.advance(1.5);
    // Completes the password to "1234" without retyping it, so from here on the password check
    // passes and only the missing code holds the creation back.
    typeCode("CreatePassWordView", "4");

    // No code yet: nothing is created, a code is asked for again.
    const size_t asked = server.requests("/app//helmetTeam/getCode").size();
    ASSERT_TRUE(driver.tap("#createButton"));
    app.waitForReplies();
    EXPECT_TRUE(server.requests("/app/helmetTeam/createTroop").empty());
    // Counted relative to the number taken before the tap, because switching to the create side
    // has already sent a request of its own.
    EXPECT_EQ(server.requests("/app//helmetTeam/getCode").size(), asked + 1);
    app.advance(1.5);
    app.settle();

    server.reply("POST", "/app/helmetTeam/getCode", reply(200, "成功", R"("510001")"));
    // Going to the join side and back is what makes the screen ask again, now that the server has
    // a code to give.
    ASSERT_TRUE(driver.tap("#TopJoinButton"));
    ASSERT_TRUE(driver.tap("#TopCreateButton"));
    app.waitForReplies();
    ASSERT_EQ(screen.testView().TeamCode.value_or(""), "510001");

    // The team is created, but the chat group is refused: said, and kept.
    server.reply("POST", "/app/helmetTeam/createTroop", reply(200, "成功"));
    // Fails one group creation only, so the next tap can succeed at this step without any further
    // set-up.
    im::IMManager::shared().failNext(im::Operation::Create, { im::kErrorInjected, "down" });
    ASSERT_TRUE(driver.tap("#createButton"));
    app.waitForReplies();
    app.settle();
    EXPECT_TRUE(driver.showsToast("队伍聊天创建失败，请再点一次创建队伍"));
    // From here on this count must stay at 1 through all further taps: the team exists on the
    // server, and repeating the request would create it a second time.
    EXPECT_EQ(server.requests("/app/helmetTeam/createTroop").size(), 1u);
    EXPECT_EQ(server.requests("/app/helmetTeam/createTroop")[0].json(), (Json { { "uid", "510001" }, { "password", "1234" } }));
    app.advance(1.5);

    // No new code while the created team waits for its chat.
    ASSERT_TRUE(driver.tap("#TopJoinButton"));
    ASSERT_TRUE(driver.tap("#TopCreateButton"));
    app.waitForReplies();
    EXPECT_EQ(viewNamed<ui::Label>(driver, "createTeamNumber").text(), "队伍编号：510001");

    // Again: the group is made, storing its id fails.
    server.reply("POST", "/app/helmetTeam/setTeamIm", reply(500, "保存失败"));
    ASSERT_TRUE(driver.tap("#createButton"));
    app.waitForReplies();
    app.settle();
    EXPECT_TRUE(driver.showsToast("保存失败"));
    EXPECT_EQ(server.requests("/app/helmetTeam/createTroop").size(), 1u) << "no second creation";
    auto stored = server.requests("/app/helmetTeam/setTeamIm");
    ASSERT_EQ(stored.size(), 1u);
    // The test does not choose the group's id, so it reads it from the first store request and
    // compares the second one with it below. Equal ids show that no second group was made.
    const std::string group = stored[0].json()["imCode"];
    EXPECT_EQ(stored[0].json()["teamCode"], "510001");
    auto info = im::IMManager::shared().groupInfo(group);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->groupType, "Meeting");
    EXPECT_EQ(info->groupName, "510001的队伍");
    app.advance(1.5);

    // Again: only the storing, with the same group; then the team page.
    server.reply("POST", "/app/helmetTeam/setTeamIm", reply(200, "成功"));
    // The status has to report the team before the last tap, because the team page reads it once
    // it becomes the root; with status "0" it would give way to the lobby again.
    server.reply("POST", "/app/user/getUserTeam", reply(200, "成功", R"({"status":"1","teamName":"510001","captain":"1"})"));
    ASSERT_TRUE(driver.tap("#createButton"));
    settle();
    stored = server.requests("/app/helmetTeam/setTeamIm");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].json()["imCode"], group);
    EXPECT_EQ(server.requests("/app/helmetTeam/createTroop").size(), 1u);
    // One entry for the whole sequence: the attempts that stopped halfway announced nothing, and
    // the announcement came while the lobby was still the root.
    EXPECT_EQ(notifications, std::vector<std::string> { "lobby" });
    EXPECT_TRUE(teamPage());
}

// --- The team page

TEST_F(TeamScreens, WhoSeesWhatOnTheTeamPage)
{
    // Row 0 is the captain and row 1 an ordinary member. The signed-in user 10001 is not in the
    // list, so what that user may do follows from the "captain" field of the status record, not
    // from these rows.
    const std::string members = R"({"name":"204812","number":"2","time":"2026-12-17 08:00","list":[
        {"userId":"10000","isCaptain":"1","name":"踏雪无痕","phone":"139","level":"6","achievement":"进阶"},
        {"userId":"10002","isCaptain":"0","name":"北国风光","phone":"138"}]})";
    struct Case {
        const char* captain;
        const char* type;
        bool leave, disband, light, nearby, oneToOne;
    };
    // Type "1" is a one-to-one team and overrides the captain flag: its two rows expect the same.
    // Type "0" splits by captain, who gets disband, light and nearby, while a member gets leave.
    const Case cases[] = {
        { "1", "0", false, true, true, true, false },
        { "0", "0", true, false, false, false, false },
        { "1", "1", false, false, false, false, true },
        { "0", "1", false, false, false, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("captain ") + c.captain + ", type " + c.type);
        auto& page = openTeamPage(std::string(R"({"status":"1","teamName":"204812","imCode":"T-2048","captain":")") + c.captain
                + R"(","type":")" + c.type + "\"}",
            members);
        EXPECT_EQ(viewNamed<ui::Label>(driver, "teamName").text(), "204812的队伍");
        EXPECT_EQ(viewNamed<ui::Label>(driver, "TeamNumber").text(), "当前队内人数：2人");
        EXPECT_EQ(viewNamed<ui::Label>(driver, "teamCreateTime").text(), "2026-12-17 08:00");
        auto& table = viewNamed<ui::TableView>(driver, "tableview");
        EXPECT_EQ(viewNamed(driver, "Team1V1View").isHidden(), !c.oneToOne);
        EXPECT_EQ(viewNamed(driver, "TeamGroupView").isHidden(), c.oneToOne);
        const auto& footer = table.tableFooterView();
        EXPECT_EQ(footer && footer->identifier() == "tableFooterView", c.oneToOne);
        EXPECT_EQ(page.testView().LayoutConstraint_TeamView_height, c.oneToOne ? 92 : 140); // ceil(0.2453W), ceil(0.3733W)
        if (c.oneToOne) {
            // The panel's tag stands clear of the three header lines, inside the panel.
            auto inWindow = [](ui::View& v) { return v.convertRectTo(v.bounds(), nullptr); };
            // The tag and the header lines may have different parents, so their frames cannot be
            // compared directly; everything is first converted to window coordinates.
            const ui::Rect tag = inWindow(viewNamed(driver, "oneToOneLabel"));
            for (const char* header : { "teamName", "TeamNumber", "teamCreateTime" })
                EXPECT_FALSE(tag.intersects(inWindow(viewNamed(driver, header)))) << viewNamed<ui::Label>(driver, header).text();
            const ui::Rect panel = inWindow(viewNamed(driver, "Team1V1View"));
            EXPECT_TRUE(tag.minX() >= panel.minX() && tag.maxX() <= panel.maxX() && tag.maxY() <= panel.maxY());
        }
        // The four buttons are checked for group teams only. In the one-to-one rows their flags
        // are false but are not compared with anything.
        if (!c.oneToOne) {
            EXPECT_EQ(!viewNamed(driver, "outTeamBtn").isHidden(), c.leave);
            EXPECT_EQ(!viewNamed(driver, "teamControlsBtn").isHidden(), c.disband);
            EXPECT_EQ(!viewNamed(driver, "teamLightBtn").isHidden(), c.light);
            EXPECT_EQ(!viewNamed(driver, "NearbyFriendBtn").isHidden(), c.nearby);
        }
        // Rows: only the captain sees actions, and never on the captain's own row.
        for (long row = 0; row < 2; ++row) {
            auto* cell = dynamic_cast<FNTeamMemberListCell*>(table.cellForRowAtIndexPath(ui::IndexPath(0, row)));
            ASSERT_TRUE(cell);
            // Both conditions count: with captain "1", row 0 gives false and row 1 true; with
            // captain "0" both rows give false.
            const bool actions = std::string(c.captain) == "1" && row == 1;
            for (const char* button : { "outBtn", "TransferBtn", "isCaptainImage" })
                ASSERT_TRUE(findViewNamed(*cell, button)) << button;
            EXPECT_EQ(!findViewNamed(*cell, "outBtn")->isHidden(), actions) << row;
            EXPECT_EQ(!findViewNamed(*cell, "TransferBtn")->isHidden(), actions) << row;
            // The captain's mark depends on the row's own isCaptain, so it is the same for every
            // viewer, unlike the two action buttons above.
            EXPECT_EQ(!findViewNamed(*cell, "isCaptainImage")->isHidden(), row == 0);
        }
    }
}

TEST_F(TeamScreens, LevelBadgesAndLampColours)
{
    struct Badge {
        const char* level;
        const char* title;
        const char* colour;
    };
    // The rows probe the edges of the range 1 to 20. "0", "21" and the non-numeric "abc" fall back
    // to one colour, while 1 and 20 have their own. An empty level is a case of its own: a fixed
    // title that ignores the achievement passed in. The other titles are the achievement with a
    // leading space.
    const Badge badges[] = {
        { "", "初级", "#A0C728" },
        { "0", " 雪友", "#FF3521" },
        { "abc", " 雪友", "#FF3521" },
        { "21", " 雪友", "#FF3521" },
        { "1", " 雪友", "#A0C728" },
        { "20", " 雪友", "#FB3747" },
    };
    for (const auto& b : badges) {
        auto badge = FNTeamMemberListCell::levelBadge(b.level, "雪友");
        EXPECT_EQ(badge.title, b.title) << b.level;
        EXPECT_EQ(badge.colour, colorWithHexString(b.colour)) << b.level;
    }
    EXPECT_EQ(lampColorText(ui::Color::whiteColor()), "255255255");
    // Channels are cut off, not rounded, and padded to three digits: 0.5 × 255 = 127.5 gives 127,
    // 0.25 × 255 = 63.75 gives 063, and 0 gives 000. Without the padding the server could not tell
    // where one channel ends.
    EXPECT_EQ(lampColorText(ui::Color::rgba(0.5, 0.25, 0)), "127063000");

    // The picker's colour goes to the server; its word shows whatever the status.
    server.reply("POST", "/app/helmetTeam/lampColor", reply(500, "头盔离线"));
    openTeamPage(R"({"status":"1","teamName":"204812","imCode":"T-2048","captain":"1","type":"0"})");
    ASSERT_TRUE(driver.tap("#teamLightBtn"));
    app.advance(0.5);
    app.settle();
    // Nothing is picked before confirming, so the colour sent is the picker's starting one, white.
    ASSERT_TRUE(driver.tap("确认选择"));
    app.waitForReplies();
    auto sent = server.requests("/app/helmetTeam/lampColor");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json(), (Json { { "uid", "204812" }, { "color", "255255255" } }));
    EXPECT_TRUE(driver.showsToast("头盔离线"));
}

TEST_F(TeamScreens, WithoutATeamCodeOrOutOfTheTeamThePageGivesWayToTheLobby)
{
    // The two records each fail one condition: in a team but without a code, and with a code but
    // no longer in the team. Either one is enough for the page to step aside.
    for (const char* status : { R"({"status":"1","teamName":""})", R"({"status":"0","teamName":"204812"})" }) {
        SCOPED_TRACE(status);
        server.reply("POST", "/app/user/getUserTeam", reply(200, "成功", status));
        // Empties the log so that the check for no member request covers this pass alone.
        server.clearRequests();
        // showShell() cannot be used here, because it selects tab 1 itself and the root has to be
        // exchanged before that.
        shell = std::make_shared<FNTabBarViewController>();
        app.setRoot(shell);
        app.settle();
        // Another screen made a team page the tab's root.
        teamStack().setViewControllers({ std::make_shared<FNTeamMemberListVC>() }, false);
        shell->setSelectedIndex(1);
        app.settle();
        settle();
        EXPECT_TRUE(server.requests("/app/helmetTeam/memberList").empty());
        EXPECT_TRUE(lobby());
        // The lobby does not send the user back to a team page that cannot show the team.
        const size_t asked = server.requests("/app/user/getUserTeam").size();
        // A second round of waiting would show the two screens sending the user back and forth:
        // each turn would ask for the status again and raise the count.
        settle();
        EXPECT_TRUE(lobby());
        EXPECT_EQ(server.requests("/app/user/getUserTeam").size(), asked);
    }
}

TEST_F(TeamScreens, MapAndPushToTalkRunTheTeamCheck)
{
    // The first status reply is held: the page has no code yet.
    server.reply("GET", "/app/helmetTeam/memberList", reply(200, "成功", R"({"list":[]})"));
    devserver::Reply held = devserver::Reply::json(reply(200, "成功", R"({"status":"1","teamName":"204812","imCode":"T-2048"})"));
    // A held reply is not delivered until server.release(), so throughout the test the page is in
    // the state where its status request is still under way.
    held.held = true;
    server.reply("POST", "/app/user/getUserTeam", held);
    shell = std::make_shared<FNTabBarViewController>();
    app.setRoot(shell);
    app.settle();
    // The tab's root is a team page by another screen's switch.
    auto page = std::make_shared<FNTeamMemberListVC>();
    teamStack().setViewControllers({ page }, false);
    shell->setSelectedIndex(1);
    app.settle();
    // Called directly, because this entry point is used from outside the page and not by a tap on
    // it.
    page->jumpToChatVCButton();
    app.advance(1);
    app.settle();
    EXPECT_TRUE(lobby());
    EXPECT_FALSE(dynamic_cast<FNGroupChatController*>(ui::visibleViewController()));

    // The first check has already replaced the tab's root with the lobby, so the map button needs
    // a page of its own, again without a code.
    auto second = std::make_shared<FNTeamMemberListVC>();
    teamStack().setViewControllers({ second }, false);
    app.settle();
    auto* locationMapButton = findViewNamed<ui::Control>(*second->view(), "locationMapButton");
    ASSERT_TRUE(locationMapButton);
    locationMapButton->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    app.advance(1);
    app.settle();
    EXPECT_TRUE(lobby());
    EXPECT_FALSE(top<FNLocationMapVC>());
    // Let go at the very end, after both buttons were tried without a code, so that no request is
    // still waiting when the server is shut down.
    server.release();
}

TEST_F(TeamScreens, LeavingAndDisbandingEndTheTeamAndItsChat)
{
    auto& service = im::IMManager::shared();
    // A member leaves after the confirmation.
    server.reply("POST", "/app/helmetTeam/leave", reply(200, "成功"));
    // The seeded group does not contain the signed-in user, who must be a member before there is
    // anything to quit.
    service.joinGroup("T-2048", nullptr, nullptr);
    openTeamPage(R"({"status":"1","teamName":"204812","imCode":"T-2048","captain":"0","type":"0"})");
    ASSERT_TRUE(driver.tap("#outTeamBtn"));
    app.advance(0.5);
    app.settle();
    ASSERT_TRUE(driver.tap("确定退出"));
    // Changed between the confirmation and the wait: the page had to open with status "1", but
    // whatever reads the status after leaving must find that the team is gone.
    server.reply("POST", "/app/user/getUserTeam", reply(200, "成功", R"({"status":"0"})"));
    settle();
    EXPECT_EQ(server.requests("/app/helmetTeam/leave")[0].json(), (Json { { "uid", "204812" } }));
    // The announcement came while the team page was still the root, the counterpart of "lobby"
    // when joining or creating.
    EXPECT_EQ(notifications, std::vector<std::string> { "team page" });
    // Leaving quits the group, which lives on for the others; disbanding, further down, dismisses
    // it.
    EXPECT_EQ(service.groupRequests().back(), "quit T-2048");
    EXPECT_TRUE(lobby());

    // In a one-to-one team the footer's "退出" disbands at once.
    notifications.clear();
    server.reply("POST", "/app/helmetTeam/disband", reply(200, "成功"));
    openTeamPage(R"({"status":"1","teamName":"777777","imCode":"G-1v1","captain":"1","type":"1"})");
    ASSERT_TRUE(driver.tap("#oneToOneOutButton"));
    server.reply("POST", "/app/user/getUserTeam", reply(200, "成功", R"({"status":"0"})"));
    settle();
    EXPECT_EQ(server.requests("/app/helmetTeam/disband").size(), 1u);
    // This test creates no group G-1v1, so what is checked is the request to dismiss it.
    EXPECT_EQ(service.groupRequests().back(), "dismiss G-1v1");
    EXPECT_TRUE(lobby());
}

TEST_F(TeamScreens, TheCaptainExpelsAndHandsOverInTheTeamAndItsChat)
{
    auto& service = im::IMManager::shared();
    // The seeded group belongs to 10000. Here the signed-in user creates the group, and so can
    // remove members from it and pass on its ownership.
    service.createGroup("Meeting", "T-9", "909090的队伍", { "10002", "10003" }, nullptr, nullptr);
    app.settle();
    server.reply("POST", "/app/helmetTeam/expel", reply(200, "成功"));
    server.reply("POST", "/app/helmetTeam/transfer", reply(200, "成功"));
    openTeamPage(R"({"status":"1","teamName":"909090","imCode":"T-9","captain":"1","type":"0"})",
        R"({"name":"909090","number":"3","list":[{"userId":"10001","isCaptain":"1"},{"userId":"10002","isCaptain":"0"},{"userId":"10003","isCaptain":"0"}]})");
    const size_t lists = server.requests("/app/helmetTeam/memberList").size();
    auto* cell = dynamic_cast<FNTeamMemberListCell*>(viewNamed<ui::TableView>(driver, "tableview").cellForRowAtIndexPath(ui::IndexPath(0, 1)));
    ASSERT_TRUE(cell);
    // The cell reports its buttons through this callback, with a number for the action: 1 expels,
    // as the request below shows, and 2 hands the team over.
    cell->block(1, cell->model());
    settle();
    EXPECT_EQ(server.requests("/app/helmetTeam/expel")[0].json(), (Json { { "uid", "909090" }, { "userUid", "10002" } }));
    // An expulsion loads the member list again, exactly once. The server's canned reply is
    // unchanged, so 10002 is still shown and 10003 stays in row 2 for the next part.
    EXPECT_EQ(server.requests("/app/helmetTeam/memberList").size(), lists + 1);
    EXPECT_EQ(service.groupInfo("T-9")->members, (std::vector<std::string> { "10001", "10003" }));
    EXPECT_TRUE(server.requests("/app/helmetTeam/disband").empty());

    const size_t statuses = server.requests("/app/user/getUserTeam").size();
    // Looked up after the reload rather than kept from before, since the table may have replaced
    // its cells by then.
    auto* other = dynamic_cast<FNTeamMemberListCell*>(viewNamed<ui::TableView>(driver, "tableview").cellForRowAtIndexPath(ui::IndexPath(0, 2)));
    ASSERT_TRUE(other);
    // The new record has to be ready before the hand-over, because the page reads the status again
    // afterwards and sets its buttons from it.
    server.reply("POST", "/app/user/getUserTeam", reply(200, "成功", R"({"status":"1","teamName":"909090","imCode":"T-9","captain":"0","type":"0"})"));
    other->block(2, other->model());
    settle();
    EXPECT_EQ(server.requests("/app/helmetTeam/transfer")[0].json(), (Json { { "uid", "909090" }, { "userUid", "10003" } }));
    EXPECT_EQ(service.groupInfo("T-9")->owner, "10003");
    EXPECT_EQ(server.requests("/app/user/getUserTeam").size(), statuses + 1);
    EXPECT_FALSE(viewNamed(driver, "outTeamBtn").isHidden()) << "the buttons follow the new captain";
    EXPECT_TRUE(viewNamed(driver, "teamControlsBtn").isHidden());
}

TEST_F(TeamScreens, TheChatAndNearbyButtons)
{
    // The page knows where it stands.
    core::Settings::set("FIRNA_LOCATION_AUTHORIZATION", "whenInUse");
    loc::LocationManager::resetAuthorization();
    loc::PositionSource::shared().setFixed({ 43.4, 126.6 });
    auto& page = openTeamPage(R"({"status":"1","teamName":"204812","imCode":"T-2048","captain":"1","type":"0"})");
    app.advance(1);
    settle();
    ASSERT_TRUE(page.testView().myLocation);
    // The page keeps the position it already has; stopping the source makes sure no newer one
    // replaces it during the rest of the test.
    loc::PositionSource::shared().stop();
    ASSERT_TRUE(driver.tap("#chatButton"));
    app.advance(1);
    app.settle();
    auto* chat = top<FNGroupChatController>();
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->userName, "204812");
    EXPECT_EQ(chat->userUid, "T-2048");
    // Type 0 opens the chat without recording; type 1 would start a recording by itself, as
    // TypeOneRecordsByItselfAndAGoneScreenGetsNothing shows.
    EXPECT_EQ(chat->type, 0);
    EXPECT_TRUE(chat->hidesBottomBarWhenPushed);
    teamStack().popViewController(false);
    settle();

    // The location services are off: the screen opens, and the prompt comes once the answer is in.
    core::Settings::set("FIRNA_LOCATION_SERVICES", "off");
    ASSERT_TRUE(driver.tap("#NearbyFriendBtn"));
    // The answer about the location services is worked out on the background executor, so time on
    // the main loop alone would not bring it in.
    core::BackgroundExecutor::shared().waitIdle();
    app.advance(1);
    app.settle();
    auto* nearby = top<FNNearbyFriendVC>();
    ASSERT_TRUE(nearby);
    ASSERT_TRUE(nearby->myLocation);
    // With the services off the new screen cannot locate by itself, so this latitude is the one
    // handed over by the team page.
    EXPECT_DOUBLE_EQ(nearby->myLocation->coordinate.latitude, 43.4);
    EXPECT_FALSE(nearby->hidesBottomBarWhenPushed);
    EXPECT_TRUE(driver.findVisible("检测到没获取定位权限，请前往设置开启定位"));
    // TearDown() does not clear these two settings, so the test takes them back itself.
    core::Settings::clear("FIRNA_LOCATION_SERVICES");
    core::Settings::clear("FIRNA_LOCATION_AUTHORIZATION");
    loc::LocationManager::resetAuthorization();
}

TEST_F(TeamScreens, ThePageLocatesOnceWithItsAddressAndKeepsFollowing)
{
    core::Settings::set("FIRNA_LOCATION_AUTHORIZATION", "whenInUse");
    loc::LocationManager::resetAuthorization();
    loc::PositionSource::shared().setFixed({ 43.43, 126.62 });
    core::LogCapture log;
    auto& page = openTeamPage(R"({"status":"1","teamName":"204812","imCode":"T-2048","captain":"1","type":"0"})");
    app.advance(1);
    settle();
    ASSERT_TRUE(page.testView().myLocation);
    EXPECT_DOUBLE_EQ(page.testView().myLocation->coordinate.latitude, 43.43);
    ASSERT_TRUE(page.testView().locationManager);
    EXPECT_EQ(page.testView().locationManager->locationTimeout, 10);
    EXPECT_EQ(page.testView().locationManager->reGeocodeTimeout, 10);
    EXPECT_TRUE(page.testView().locationManager->locatingWithReGeocode);
    EXPECT_TRUE(page.testView().locationManager->isUpdating());
    // A move after the first fix tells continuous updating apart from a single location request:
    // the page must take over the new latitude, 43.50.
    loc::PositionSource::shared().setFixed({ 43.50, 126.70 });
    app.advance(1);
    settle();
    EXPECT_DOUBLE_EQ(page.testView().myLocation->coordinate.latitude, 43.50) << "every position reported is kept";
    loc::PositionSource::shared().stop();
    core::Settings::clear("FIRNA_LOCATION_AUTHORIZATION");
    loc::LocationManager::resetAuthorization();
}

// --- The team chat screen

class TeamChat : public TeamScreens {
protected:
    // Shows the chat as the root of its own navigation controller, without the tab shell. The
    // shell pointer stays empty, so teamStack(), teamPage() and top() cannot be used in these
    // tests. The reference is valid for as long as the chat remains on screen.
    FNGroupChatController& openChat(int64_t type = 0)
    {
        auto chat = std::make_shared<FNGroupChatController>();
        chat->userName = "204812";
        chat->userUid = "T-2048";
        chat->type = type;
        app.setRoot(ui::NavigationController::create(chat));
        app.settle();
        return *chat;
    }
    // Reads the state of the actual record button deep inside the chat view, so it shows whether a
    // press reached the control and not merely whether the screen was told about it.
    static bool recording(FNGroupChatController& chat) { return chat.testView().chatVC->inputController().inputBar().recordButton->isRecording(); }
};

TEST_F(TeamChat, TitleFrameAndTheBannerForFiveSeconds)
{
    auto& chat = openChat();
    EXPECT_EQ(chat.title(), "204812的队伍");
    EXPECT_EQ(chat.testView().chatVC->view()->frame(), ui::Rect(0, 64, 375, 667 - 64));
    auto& bannerView = viewNamed(driver, "bannerView");
    auto& bannerLabel = viewNamed<ui::Label>(driver, "bannerLabel");
    EXPECT_EQ(bannerView.frame(), ui::Rect(0, 64, 375, 65));
    EXPECT_EQ(bannerLabel.frame().x(), 18);
    EXPECT_EQ(bannerLabel.text(), "霜岭提醒您谨防诈骗，不要轻信涉钱信息，不要进行任何线下转账行为。");
    EXPECT_EQ(bannerLabel.font().pointSize, 14);
    EXPECT_EQ(bannerView.backgroundColor(), colorWithHexString("#FFEAE8"));
    // While it shows, the list's top (its first time line and tip) lies below it.
    auto& list = *chat.testView().chatVC->messageList;
    const ui::Rect listTop = list.convertRectTo(ui::Rect(0, 0, 375, 1), nullptr);
    // The banner covers 64 to 64 + 65 = 129, so the list's content has to start at 129 or lower;
    // otherwise its first lines would be hidden behind the banner.
    EXPECT_GE(listTop.minY(), bannerView.frame().maxY());
    // Still fully visible at 4.9 seconds; the further 1.2 seconds reach 6.1, which leaves room for
    // the fade after the fifth second.
    app.advance(4.9);
    EXPECT_EQ(bannerView.alpha(), 1);
    app.advance(1.2);
    EXPECT_EQ(bannerView.alpha(), 0);
    // Gone, it gives the list its top back.
    EXPECT_EQ(list.contentInset().top, 0);
    EXPECT_EQ(list.contentOffset().y, 0);
    EXPECT_TRUE(chat.view()->subviews().back().get() == &bannerView) << "it stays, invisible";
}

TEST(TeamChatOnATallPhone, TheChatStartsUnderTheTallBar)
{
    // Builds its own harness because the device is chosen there, and the TeamScreens fixture
    // brings one along already. For the same reason this is a plain TEST without server or
    // messaging set-up.
    testing_support::AppHarness app("iPhoneX");
    auto chat = std::make_shared<FNGroupChatController>();
    chat->userName = "1";
    app.setRoot(ui::NavigationController::create(chat));
    app.settle();
    EXPECT_EQ(chat->testView().chatVC->view()->frame().y(), 88);
}

TEST_F(TeamChat, PushToTalkReachesTheRecordControlHalfASecondLater)
{
    auto& chat = openChat();
    EXPECT_FALSE(recording(chat));
    // Press and release are both delayed by half a second, so the length of the press is kept.
    // Pressed at 0 and released at 0.2, the control sees 0.5 and 0.7: nothing at 0.49, recording
    // at 0.51, over at 0.71.
    chat.touchDownVoiceButton(true);
    app.advance(0.2);
    chat.touchDownVoiceButton(false);
    app.advance(0.29);
    EXPECT_FALSE(recording(chat));
    app.advance(0.02); // t + 0.5
    EXPECT_TRUE(recording(chat));
    app.advance(0.2); // t + 0.7
    EXPECT_FALSE(recording(chat));
    EXPECT_TRUE(im::IMManager::shared().latestMessages({}, {}, "T-2048", 1).empty()) << "0.2 s is too short to send";

    // A held press sends a voice message to the team.
    im::IMManager::shared().joinGroup("T-2048", nullptr, nullptr);
    chat.touchDownVoiceButton(true);
    // The recording runs from 0.5 to 3.5 seconds after the press, hence a duration of 3. The 0.6
    // seconds after the release carry the clock past its delayed arrival.
    app.advance(3);
    chat.touchDownVoiceButton(false);
    app.advance(0.6);
    auto sent = im::IMManager::shared().latestMessages({}, {}, "T-2048", 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].elemType, im::ElemType::Sound);
    EXPECT_EQ(sent[0].duration, 3);
}

TEST_F(TeamChat, TypeOneRecordsByItselfAndAGoneScreenGetsNothing)
{
    im::IMManager::shared().joinGroup("T-2048", nullptr, nullptr);
    {
        auto& chat = openChat(1);
        app.advance(0.49);
        EXPECT_FALSE(recording(chat));
        app.advance(0.02);
        EXPECT_TRUE(recording(chat));
        app.advance(2);
        // The release would reach the control at about 3.01 seconds, but the screen is replaced at
        // 2.51. The delayed call therefore comes due when its screen is gone, and must do nothing.
        chat.touchDownVoiceButton(false); // asked just before the screen goes
    }
    // The block above has ended, so the reference to the chat cannot be used by mistake after this
    // line has released the screen.
    app.setRoot(std::make_shared<ui::ViewController>()); // the chat screen goes
    app.advance(1);
    // The first second covers the pending half-second call; the minute after it gives a recording
    // that was wrongly kept alive time to end and be sent.
    app.advance(60);
    app.settle();
    // The group holds the join's tip and no voice message.
    const auto latest = im::IMManager::shared().latestMessages({}, {}, "T-2048", 5);
    EXPECT_TRUE(std::none_of(latest.begin(), latest.end(), [](const im::Message& m) { return m.elemType == im::ElemType::Sound; }))
        << "the dropped recording sends nothing";
}

// --- Team history

TEST_F(TeamScreens, HistoryRowsOpenTheirTeamsChats)
{
    // Row i carries matching values, for example i = 3 gives team 100003, chat T-3 and the date
    // 2026-01-03, so a mix-up between rows or fields would show in the checks below.
    Json rows = Json::array();
    for (int i = 1; i <= 5; ++i)
        rows.push_back({ { "teamCode", "10000" + std::to_string(i) }, { "imCode", "T-" + std::to_string(i) }, { "createTime", "2026-01-0" + std::to_string(i) } });
    server.reply("POST", "/app/userInviteTeam/find", reply(200, "成功", Json { { "list", rows }, { "total", "5" }, { "pages", "1" } }.dump()));
    showShell();
    ASSERT_TRUE(driver.tap("#teamHistoryButton"));
    app.advance(1);
    app.settle();
    // The history is requested when its screen opens, so its reply has to be waited for after the
    // transition.
    app.waitForReplies();
    auto* history = top<FNTeamHistoryVC>();
    ASSERT_TRUE(history);
    EXPECT_EQ(history->title(), "历史消息");
    EXPECT_TRUE(history->hidesBottomBarWhenPushed);
    EXPECT_EQ(server.requests("/app/userInviteTeam/find")[0].json(), (Json { { "page", 1 }, { "size", 20 }, { "data", Json::object() } }));
    auto& table = viewNamed<ui::TableView>(driver, "tableview");
    ASSERT_EQ(table.numberOfRowsInSection(0), 5);
    EXPECT_TRUE(driver.shows("100001的队伍"));
    EXPECT_TRUE(driver.shows("创建时间:2026-01-01"));
    auto* footer = refresh::RefreshFooter::of(table);
    ASSERT_TRUE(footer);
    // All five rows fit in the one page the server reports, so there is nothing more to load and
    // the footer stays hidden.
    EXPECT_TRUE(footer->isHidden());
    ASSERT_TRUE(table.cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    EXPECT_EQ(table.cellForRowAtIndexPath(ui::IndexPath(0, 0))->frame().height(), 90);

    // Rows count from 0, so index 2 is the third team, 100003 with chat T-3. The team code becomes
    // the chat's userName and the imCode its userUid.
    table.userSelectRow(ui::IndexPath(0, 2));
    app.advance(1);
    app.settle();
    auto* chat = top<FNGroupChatController>();
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->userName, "100003");
    EXPECT_EQ(chat->userUid, "T-3");
    EXPECT_EQ(chat->type, 0);
}

}
