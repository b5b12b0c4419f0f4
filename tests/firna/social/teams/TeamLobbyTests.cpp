// The team tab's root rule, the team lobby, its invitation popup and the accept.
#include "AppHarness.h"
#include "FakeServer.h"
#include "ScreenViews.h"

#include "firna/app/FNTabBarViewController.h"
#include "firna/app/TabBarBadge.h"
#include "firna/common/DSBaActivityView.h"
#include "firna/common/FNUserHelmetModel.h"
#include "firna/common/ZKTools.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/social/friends/FNMineInfoModel.h"
#include "firna/social/teams/FNFailJoinTeamView.h"
#include "firna/social/teams/FNFriendGroupVC.h"
#include "firna/social/teams/FNGroupVC.h"
#include "firna/social/teams/FNInviteTeamView.h"
#include "firna/social/teams/FNOneToOneGroupVC.h"
#include "firna/social/teams/FNTeamHistoryVC.h"
#include "firna/social/teams/FNTeamMemberListVC.h"
#include "firna/social/teams/FNTeamTabRoot.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "tools/devserver/DevServer.h"

#include "Replies.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using testing_support::reply;

namespace {

using core::Json;

// The status test sends this body with HTTP status 500 and expects its "message" text as a toast;
// the join test sends the same body and expects the failure popup instead.
const char* const kErrorBody = R"({"timestamp":"2024-01-01","status":500,"error":"Internal Server Error","message":"服务器繁忙","path":"/app/x"})";
const char* const kPhone = "13900001111";
// The digits must match kPhone, which SetUp saves as userPhone. Tests put invitations under this
// key and expect the lobby to find them there, so change the two constants together.
const char* const kKey = "Notification13900001111";
// These values come back in later checks: distance 2.345 becomes 2.35km in the popup, while code
// and password become troopUid and password in the join request.
const char* const kInvitation = R"({"type":1,"userUid":"10000","code":"204812","password":"2048","distance":2.345})";

// Records whether each shown screen came with an animation.
struct ShowWitness : ui::NavigationControllerDelegate {
    // One entry per shown screen, oldest first. The tests read the last entry, which belongs to
    // the root switch.
    std::vector<bool> animated;
    void didShowViewController(ui::NavigationController&, ui::ViewController&, bool a) override { animated.push_back(a); }
};

// Each case builds a fresh shell whose second tab holds a root with one more screen pushed on it,
// switches the root, then checks the stack size, the kind of root and the animation flag.
TEST(TeamTabRoot, EverySwitchLeavesOneNewRootAnimatedAsAsked)
{
    testing_support::AppHarness app;
    struct Case {
        bool inTeam;
        bool animated;
        bool lobby;
    };
    // The four cases pair both inputs: the lobby is expected exactly when inTeam is false, and the
    // animated flag has no say in which root is chosen.
    for (const Case c : { Case { true, true, false }, Case { true, false, false }, Case { false, true, true }, Case { false, false, true } }) {
        SCOPED_TRACE(std::to_string(c.inTeam) + "/" + std::to_string(c.animated));
        auto shell = ui::TabBarController::create();
        auto first = ui::NavigationController::create(std::make_shared<ui::ViewController>());
        // The old root is already a team page, so in the inTeam cases the test can tell a newly
        // made page from one that was kept.
        auto team = ui::NavigationController::create(std::make_shared<FNTeamMemberListVC>());
        shell->setViewControllers({ first, team });
        app.setRoot(shell);
        shell->setSelectedIndex(1);
        app.settle();
        // With two screens on the stack, the later size check of 1 shows that the pushed screen
        // went away together with the old root.
        team->pushViewController(std::make_shared<ui::ViewController>(), false);
        app.settle();
        // Holding this pointer keeps the old root alive, so a new screen cannot be given the same
        // address and look like the old one in the comparison below.
        auto before = team->viewControllers().front();
        ShowWitness witness;
        // Attached after the setup has settled, so the unanimated push above is not taken for the
        // switch under test.
        team->setDelegate(&witness);

        FNSetTeamTabRoot(shell.get(), c.inTeam, c.animated);
        // An animated switch needs time to pass before the new root counts as shown.
        app.advance(1);
        app.settle();
        ASSERT_EQ(team->viewControllers().size(), 1u);
        auto root = team->viewControllers().front();
        EXPECT_NE(root, before) << "always a new screen";
        EXPECT_EQ(dynamic_cast<FNGroupVC*>(root.get()) != nullptr, c.lobby);
        EXPECT_EQ(dynamic_cast<FNTeamMemberListVC*>(root.get()) != nullptr, !c.lobby);
        // Calling back() on an empty vector is undefined, so the test must stop here if nothing
        // was shown.
        ASSERT_FALSE(witness.animated.empty());
        EXPECT_EQ(witness.animated.back(), c.animated);
        // The witness is a local that is destroyed before the shell and the stack, so the stack
        // must let go of its address first.
        team->setDelegate(nullptr);
    }
    FNSetTeamTabRoot(nullptr, true, false); // no shell: nothing to do
}

TEST(ProfileRecord, MissingFieldsReadAsZeroOrEmptyAndNoPageMeansNoPosts)
{
    auto bare = FNMineInfoModel::fromJson(Json { { "name", "踏雪无痕" } });
    EXPECT_EQ(bare.name, "踏雪无痕");
    EXPECT_EQ(bare.avatar, "");
    EXPECT_EQ(bare.levelSort, "");
    for (int64_t value : { bare.collection, bare.sex, bare.look, bare.skill, bare.love, bare.snowNumber, bare.shows, bare.privacy,
             bare.tsan, bare.concern, bare.con, bare.fans, bare.pageVo.pages, bare.pageVo.total })
        EXPECT_EQ(value, 0);
    EXPECT_TRUE(bare.pageVo.list.empty());

    // The input mixes types: the number 3 is read as the text "3", the text "12" as the number 12,
    // and the id 7 as "7". The list entry "junk" is no object and is dropped, leaving one post,
    // while total stays 21 as sent.
    auto full = FNMineInfoModel::fromJson(Json::parse(R"({"levelSort":3,"fans":"12","con":2,"shows":1,
        "pageVo":{"pages":2,"total":21,"list":[{"id":7,"type":"2","thumbs":4},"junk"]}})"));
    EXPECT_EQ(full.levelSort, "3");
    EXPECT_EQ(full.fans, 12);
    EXPECT_EQ(full.con, 2);
    EXPECT_EQ(full.pageVo.total, 21);
    ASSERT_EQ(full.pageVo.list.size(), 1u);
    EXPECT_EQ(full.pageVo.list[0].itemId, "7");
    EXPECT_EQ(full.pageVo.list[0].type, "2");
}

// Fixture for the lobby tests. The usual order is signIn if needed, storeInvitation, openLobby,
// then openPopup, because the strip that opens the popup appears only when an invitation was
// stored before the lobby came up.
class Lobby : public testing_support::ScreenTest {
protected:
    void SetUp() override
    {
        // Reset before and after each test so that no chat manager carries over; the join test
        // compares the full list of group requests and would fail on a leftover one.
        im::IMManager::install(nullptr);
        ASSERT_TRUE(server.start());
        server.installAsAppServer();
        server.reply("POST", "/app/user/setGpsToken", reply(200, "ok"));
        server.reply("POST", "/app/user/userInfo", reply(500, "未登录"));
        // Status "0" keeps the lobby as the root. Tests that need the team page replace this reply
        // with status "1".
        server.reply("POST", "/app/user/getUserTeam", reply(200, "成功", R"({"status":"0"})"));
        server.reply("POST", "/app/user/getTouUserInfo", reply(200, "成功", R"({"name":"踏雪无痕","avatar":"http://127.0.0.1:1/a.png"})"));
        // Saved for signed-out tests too, since invitations are kept by phone number and the strip
        // is shown without a sign-in.
        LPUserDefaults::saveValue(kPhone, "userPhone");
    }
    void TearDown() override
    {
        testing_support::finishServer(server);
        im::IMManager::install(nullptr);
        // Settings are shared between tests, so the server addresses are removed to keep a later
        // test from using this test's server.
        core::Settings::clear("FIRNA_SERVER_URL");
        core::Settings::clear("FIRNA_OSS_URL");
    }
    // Pass false for a user who is signed in but has no helmet, the case in which accepting an
    // invitation only toasts. The number H-77 is what the join request is expected to carry as
    // helmetNo.
    void signIn(bool withHelmet = true)
    {
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue("token-1", "LoginToken");
        if (withHelmet) {
            FNUserHelmetModel helmet;
            helmet.status = "1";
            helmet.helmetNo = "H-77";
            ZKTools::shareInstance().setHelmetModel(helmet);
        }
    }
    // The tab shell on its first tab, its requests done; then tab 1.
    FNGroupVC& openLobby()
    {
        // Replaces the previous shell, so a loop can open the lobby once per case. A screen
        // reference from an earlier call must not be used after this.
        shell = std::make_shared<FNTabBarViewController>();
        app.setRoot(shell);
        app.settle();
        // The first tab's requests must be finished before the log is cleared, or a late one could
        // be mixed in with those of the lobby.
        EXPECT_TRUE(app.pumpUntil([] { return DSBaActivityView::currentShowTimes() == 0; }));
        // From here the log holds only what selecting tab 1 causes, which is why tests can expect
        // exactly one team status request.
        server.clearRequests();
        shell->setSelectedIndex(1);
        app.settle();
        app.waitForReplies();
        // The root must still be the lobby here, as lobby() returns null otherwise. A test whose
        // first status reply is "1" therefore has to open the shell by hand.
        return *lobby();
    }
    ui::NavigationController& teamStack() { return *shell->barViewControllers.at(1); }
    // Null once another kind of screen is the root, so this serves both to reach the lobby and to
    // check that it is still there.
    FNGroupVC* lobby() { return dynamic_cast<FNGroupVC*>(teamStack().viewControllers().front().get()); }
    // The dot is looked up by its tag, which is the base plus the tab index, here 1.
    bool dotShown() { return shell->tabBar().viewWithTag(kTabBarBadgeTagBase + 1) != nullptr; }
    FNInviteTeamView* openPopup()
    {
        // The tap needs a visible strip, so an invitation has to be stored and the lobby open by
        // now.
        EXPECT_TRUE(driver.tap("#InvitationNoticeView"));
        app.advance(0.5);
        app.settle();
        // Null when no popup is visible; callers assert on the result before going on.
        return dynamic_cast<FNInviteTeamView*>(driver.findVisible("class:FNInviteTeamView"));
    }
    void storeInvitation(const std::string& text = kInvitation)
    {
        LPUserDefaults::saveValue(text, kKey);
    }

    testing_support::FakeServer server;
    std::shared_ptr<FNTabBarViewController> shell;
};

TEST_F(Lobby, NothingStoredShowsNoStripAndAsksOnlyTheTeamStatusSignedInOrNot)
{
    // The signed-out pass has to come first, because signIn is not undone within the test.
    for (bool signedIn : { false, true }) {
        SCOPED_TRACE(signedIn ? "signed in" : "signed out");
        if (signedIn)
            signIn();
        auto& screen = openLobby();
        EXPECT_EQ(screen.testView().LayouCOnstraint_height, 0);
        EXPECT_EQ(viewNamed(driver, "InvitationNoticeView").frame().height(), 0);
        EXPECT_TRUE(server.requests("/app/user/getTouUserInfo").empty());
        EXPECT_EQ(server.requests("/app/user/getUserTeam").size(), 1u);
        EXPECT_TRUE(screen.testView().inviteDict.empty());
        // Every appearance asks again.
        shell->setSelectedIndex(0);
        app.settle();
        shell->setSelectedIndex(1);
        app.settle();
        app.waitForReplies();
        // The log was not cleared in between: one request from opening the lobby and one from
        // coming back to it make two.
        EXPECT_EQ(server.requests("/app/user/getUserTeam").size(), 2u);
    }
}

TEST_F(Lobby, AStoredInvitationShowsTheStripAndAsksForTheInviter)
{
    struct Case {
        std::string stored;
        std::string askedUid;
        bool parsed;
    };
    // Only the first text names an inviter. A missing and a null userUid are both asked for as an
    // empty text, and text that does not parse still shows the strip and still sends the profile
    // request.
    const Case cases[] = {
        { kInvitation, "10000", true },
        { R"({"type":1,"code":"204812","password":"2048"})", "", true }, // no inviter named
        { R"({"type":1,"userUid":null,"code":"204812"})", "", true },
        { "{not json", "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        storeInvitation(c.stored);
        auto& screen = openLobby();
        EXPECT_EQ(viewNamed(driver, "InvitationNoticeView").frame().height(), 60); // ceil(0.16 × 375)
        auto asked = server.requests("/app/user/getTouUserInfo");
        ASSERT_EQ(asked.size(), 1u);
        // The whole body is compared, so an extra field or a changed page or size fails the test
        // as well as a wrong userUid.
        EXPECT_EQ(asked[0].json(), (Json { { "page", 1 }, { "size", 10 }, { "data", { { "userUid", c.askedUid } } } }));
        EXPECT_EQ(server.requests("/app/user/getUserTeam").size(), 1u);
        if (c.parsed) {
            // The profile reply is merged into the stored invitation: code comes from the
            // invitation and name from the server, and the same name also reaches the model.
            EXPECT_EQ(core::textAt(screen.testView().inviteDict, "code"), "204812");
            EXPECT_EQ(core::textAt(screen.testView().inviteDict, "name"), "踏雪无痕");
            EXPECT_EQ(screen.testView().model.name, "踏雪无痕");
        } else {
            EXPECT_FALSE(screen.testView().inviteDict.contains("code"));
        }
    }
}

TEST_F(Lobby, AnInviterWithoutNameOrAvatarLeavesNeitherKey)
{
    server.reply("POST", "/app/user/getTouUserInfo", reply(200, "成功", R"({"name":"","levelName":"x"})"));
    // The stored text already has a name and an avatar. The reply has an empty name and no avatar,
    // and both old values must be gone afterwards rather than kept as a fallback.
    storeInvitation(R"({"type":1,"userUid":"10000","name":"stale","avatar":"stale"})");
    auto& screen = openLobby();
    EXPECT_FALSE(screen.testView().inviteDict.contains("name"));
    EXPECT_FALSE(screen.testView().inviteDict.contains("avatar"));
}

TEST_F(Lobby, StatusOneReplacesTheLobbyWithoutAnimation)
{
    server.reply("POST", "/app/user/getUserTeam", reply(200, "成功", R"({"status":"1","teamName":"204812"})"));
    // Opened by hand, because openLobby returns a reference to the lobby and here the lobby is
    // replaced as soon as the status arrives.
    shell = std::make_shared<FNTabBarViewController>();
    app.setRoot(shell);
    app.settle();
    ShowWitness witness;
    // The delegate has to be in place before tab 1 is selected, since that selection leads to the
    // status request and so to the switch.
    teamStack().setDelegate(&witness);
    shell->setSelectedIndex(1);
    app.settle();
    app.waitForReplies();
    ASSERT_EQ(teamStack().viewControllers().size(), 1u);
    EXPECT_TRUE(dynamic_cast<FNTeamMemberListVC*>(teamStack().viewControllers().front().get()));
    ASSERT_FALSE(witness.animated.empty());
    EXPECT_FALSE(witness.animated.back());
    teamStack().setDelegate(nullptr);
}

TEST_F(Lobby, RefusedOrFailedStatusIsToastedAndTheRootStays)
{
    // Two ways to fail: a refusal inside a normal HTTP 200 reply, and an HTTP 500 with an error
    // body. In both, the server's own message is the toast text and the lobby stays.
    for (auto [body, status, text] : { std::tuple { reply(500, "队伍服务维护中"), 200, "队伍服务维护中" }, std::tuple { std::string(kErrorBody), 500, "服务器繁忙" } }) {
        server.reply("POST", "/app/user/getUserTeam", body, status);
        openLobby();
        EXPECT_TRUE(lobby());
        EXPECT_TRUE(driver.showsToast(text)) << text;
    }
}

TEST_F(Lobby, TheActionsNeedASignInExceptTheStrip)
{
    auto& screen = openLobby();
    for (const char* button : { "#friendGroupButton", "#oneGroupButton", "#teamHistoryButton" }) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(driver.tap(button));
        app.settle();
        EXPECT_EQ(teamStack().viewControllers().size(), 1u);
        EXPECT_TRUE(driver.findVisible("去登录")) << "the sign-in prompt";
        // The prompt is dismissed so that the next button in the loop can be tapped.
        ASSERT_TRUE(driver.tap("再想想"));
        app.advance(0.5);
        app.settle();
    }
    signIn();
    struct Case {
        const char* button;
        // A function pointer lets each case name its own class; the lambdas capture nothing, so
        // they convert to it.
        bool (*is)(ui::ViewController*);
        bool barHidden;
    };
    const Case cases[] = {
        { "#friendGroupButton", [](ui::ViewController* v) { return dynamic_cast<FNFriendGroupVC*>(v) != nullptr; }, false },
        { "#oneGroupButton", [](ui::ViewController* v) { return dynamic_cast<FNOneToOneGroupVC*>(v) != nullptr; }, false },
        { "#teamHistoryButton", [](ui::ViewController* v) { return dynamic_cast<FNTeamHistoryVC*>(v) != nullptr; }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(driver.tap(c.button));
        app.advance(1);
        app.settle();
        auto* top = teamStack().topViewController();
        EXPECT_TRUE(c.is(top));
        // Of the three screens only the history hides the tab bar.
        EXPECT_EQ(top->hidesBottomBarWhenPushed, c.barHidden);
        teamStack().popViewController(false);
        app.settle();
        app.waitForReplies(); // the lobby asks for the team status again
    }
    // The lobby opened at the start must be the same object after three pushes and pops, not a
    // rebuilt one.
    EXPECT_EQ(&screen, lobby());
}

TEST_F(Lobby, ThePopupShowsTheInviterAndALateProfileLeavesItUnchanged)
{
    signIn();
    storeInvitation();
    devserver::Reply late = devserver::Reply::json(reply(200, "成功", R"({"name":"踏雪无痕","avatar":""})"));
    // The server keeps this reply back until release(), so the popup can be opened while the
    // inviter is still unknown. The shell is opened by hand because openLobby waits for replies.
    late.held = true;
    server.reply("POST", "/app/user/getTouUserInfo", late);
    shell = std::make_shared<FNTabBarViewController>();
    app.setRoot(shell);
    app.settle();
    shell->setSelectedIndex(1);
    app.settle();
    // Waits until the profile request has reached the server and is held there, and the activity
    // view is gone.
    ASSERT_TRUE(app.pumpUntil([&] { return server.heldCount() == 1 && DSBaActivityView::currentShowTimes() == 0; }));
    app.advance(0.5);
    app.settle();

    auto* popup = openPopup();
    ASSERT_TRUE(popup);
    // kInvitation has no name of its own and the profile has not arrived, so the label is empty.
    EXPECT_EQ(findViewNamed<ui::Label>(*popup, "nameLabel")->text(), "");
    EXPECT_EQ(findViewNamed<ui::Label>(*popup, "distanceLabel")->text(), "距您2.35km");
    ASSERT_TRUE(findViewNamed<ui::ImageView>(*popup, "avatarImageView")->image());
    EXPECT_EQ(findViewNamed<ui::ImageView>(*popup, "avatarImageView")->image()->name(), "DefaultAvatar");
    const ui::Rect card = popup->alertView->frame();
    // On the 375 by 667 screen this puts the card's top at 236 and its width at 355.
    EXPECT_EQ(card, ui::Rect(11, 667 - 11 - 420, 375 - 20, 420)); // ceil(1.12 × 375) high, 11 above the bottom

    server.release();
    app.waitForReplies();
    // The late reply does reach the lobby's dictionary, so the unchanged label below is down to
    // the popup and not to a lost reply.
    EXPECT_EQ(core::textAt(lobby()->testView().inviteDict, "name"), "踏雪无痕");
    EXPECT_EQ(findViewNamed<ui::Label>(*popup, "nameLabel")->text(), "") << "the open popup keeps what it was built with";
}

TEST_F(Lobby, TheInvitationLastsUntilAJoinARefusalOrANotificationTap)
{
    signIn();
    // Opening the popup takes the dot away; closing it on its mask keeps the invitation.
    storeInvitation();
    openLobby();
    // The dot is put up by hand so that its absence after openPopup shows that opening the popup
    // removed it.
    shell->showBadgeOnItemIndex(1);
    ASSERT_TRUE(openPopup());
    EXPECT_FALSE(LPUserDefaults::valueWithKey(kKey).is_null());
    EXPECT_FALSE(dotShown());
    // The card's top edge is at 236, so a point at height 100 lies on the mask.
    ASSERT_TRUE(driver.raw().tapAt({ 187, 100 })); // the mask above the card
    app.advance(0.5);
    app.settle();
    EXPECT_FALSE(driver.findVisible("class:FNInviteTeamView"));
    EXPECT_FALSE(LPUserDefaults::valueWithKey(kKey).is_null());
    EXPECT_FALSE(dotShown());

    // A refused join keeps the invitation, to be tried again.
    server.reply("POST", "/app/helmetTeam/joinTeam", reply(500, "队伍已满"));
    ASSERT_TRUE(openPopup());
    ASSERT_TRUE(driver.tap("同意入队"));
    app.waitForReplies();
    EXPECT_TRUE(driver.showsToast("队伍已满"));
    // Time passes after the toast so that a delayed change of root or store would show up in the
    // checks below.
    app.advance(1.5);
    app.settle();
    EXPECT_TRUE(lobby());
    EXPECT_FALSE(LPUserDefaults::valueWithKey(kKey).is_null());
    EXPECT_FALSE(dotShown());

    // "拒绝" ends it: nothing is sent.
    ASSERT_TRUE(openPopup());
    ASSERT_TRUE(driver.tap("拒绝"));
    app.advance(0.5);
    app.settle();
    EXPECT_TRUE(LPUserDefaults::valueWithKey(kKey).is_null());
    EXPECT_FALSE(dotShown());
    // The one request is the refused join from before; tapping "拒绝" added none.
    EXPECT_EQ(server.requests("/app/helmetTeam/joinTeam").size(), 1u);

    // A second push before the lobby shows replaces the first.
    storeInvitation(R"({"type":1,"userUid":"10003","code":"306090","password":"3690"})");
    // Saved under the same key as the line above, so only code 111111 is left to be read.
    storeInvitation(R"({"type":1,"userUid":"10002","code":"111111","password":"1111"})");
    // Leaving the tab and coming back makes the lobby appear again, and with that read the store
    // again.
    shell->setSelectedIndex(0);
    app.settle();
    shell->setSelectedIndex(1);
    app.settle();
    app.waitForReplies();
    EXPECT_EQ(core::textAt(lobby()->testView().inviteDict, "code"), "111111");
    // The log also holds the request from the first opening, so only the newest one is checked.
    EXPECT_EQ(server.requests("/app/user/getTouUserInfo").back().json()["data"]["userUid"], "10002");
}

TEST_F(Lobby, AcceptingWithoutAHelmetOnlyToasts)
{
    // Signed in, so the missing helmet is what stops the join.
    signIn(false);
    storeInvitation();
    openLobby();
    ASSERT_TRUE(openPopup());
    ASSERT_TRUE(driver.tap("同意入队"));
    app.settle();
    EXPECT_TRUE(driver.showsToast("您还没有绑定设备，请绑定设备后。再试。"));
    app.waitForReplies();
    EXPECT_TRUE(server.requests("/app/helmetTeam/joinTeam").empty());
}

TEST_F(Lobby, AnInvitationWithoutCodeOrPasswordSendsNothingAndSaysTheJoinFailed)
{
    // The helmet is set too, which leaves the missing code or password as the only reason for not
    // sending.
    signIn();
    for (const char* stored : { R"({"type":1,"userUid":"10000","password":"2048"})", R"({"type":1,"userUid":"10000","code":"204812"})" }) {
        SCOPED_TRACE(stored);
        storeInvitation(stored);
        openLobby();
        ASSERT_TRUE(openPopup());
        ASSERT_TRUE(driver.tap("同意入队"));
        app.advance(0.5);
        app.settle();
        EXPECT_TRUE(driver.findVisible("加入队伍失败"));
        // The failure popup is closed before the next case opens a new shell.
        ASSERT_TRUE(driver.tap("知道了"));
        app.advance(0.5);
        app.settle();
        EXPECT_FALSE(driver.findVisible("加入队伍失败"));
    }
    app.waitForReplies();
    EXPECT_TRUE(server.requests("/app/helmetTeam/joinTeam").empty());
}

TEST_F(Lobby, ATransportFailureShowsTheJoinFailurePopup)
{
    signIn();
    storeInvitation();
    // An HTTP failure leads to the popup, unlike the refusal inside an HTTP 200 reply, which is
    // only toasted. In both cases the invitation stays stored.
    server.reply("POST", "/app/helmetTeam/joinTeam", kErrorBody, 500);
    openLobby();
    ASSERT_TRUE(openPopup());
    ASSERT_TRUE(driver.tap("同意入队"));
    app.waitForReplies();
    app.advance(0.5);
    app.settle();
    auto* failure = dynamic_cast<FNFailJoinTeamView*>(driver.findVisible("class:FNFailJoinTeamView"));
    ASSERT_TRUE(failure);
    // 0.6133 × 375 is 229.99, rounded up to 230, which puts the card's top at 426.
    EXPECT_EQ(failure->alertView->frame(), ui::Rect(11, 667 - 11 - 230, 355, 230)); // ceil(0.6133 × 375)
    EXPECT_TRUE(lobby());
    EXPECT_FALSE(LPUserDefaults::valueWithKey(kKey).is_null());
}

TEST_F(Lobby, AJoinAnnouncesTheTeamThenMakesTheTeamPageTheRootThenJoinsTheChat)
{
    signIn();
    storeInvitation();
    // The reply's data is a plain string, and it is the group id that the chat is expected to
    // join.
    server.reply("POST", "/app/helmetTeam/joinTeam", reply(200, "成功", R"("T-2048")"));
    openLobby();
    // From now on the server has the user in the team (the new team page asks).
    server.reply("POST", "/app/user/getUserTeam", reply(200, "成功", R"({"status":"1","teamName":"204812","imCode":"T-2048"})"));
    server.reply("GET", "/app/helmetTeam/memberList", reply(200, "成功", R"({"name":"204812","number":"3","list":[]})"));
    shell->showBadgeOnItemIndex(1);
    std::vector<std::string> order;
    // The observer notes which root is in place at the moment of the notification, which shows
    // that the notice goes out before the team page takes over.
    auto token = core::NotificationCenter::defaultCenter().addObserver("centralManagerCreateGroupUpdate", [&](const core::Notification& n) {
        // any_cast throws unless the object holds a std::string exactly, so the type sent is
        // checked along with its empty value.
        EXPECT_EQ(std::any_cast<std::string>(n.object), "");
        order.push_back(std::string("notified with ") + (lobby() ? "the lobby" : "the team page") + " as root");
    });
    ShowWitness witness;
    teamStack().setDelegate(&witness);
    // Capturing starts before the popup opens, so the whole accept is covered.
    core::LogCapture log;
    ASSERT_TRUE(openPopup());
    ASSERT_TRUE(driver.tap("同意入队"));
    app.waitForReplies();
    app.advance(1);
    app.settle();

    auto joins = server.requests("/app/helmetTeam/joinTeam");
    ASSERT_EQ(joins.size(), 1u);
    // The invitation's code is sent as troopUid and its password under its own name, while
    // helmetNo comes from the stored helmet.
    EXPECT_EQ(joins[0].json(), (Json { { "troopUid", "204812" }, { "password", "2048" }, { "helmetNo", "H-77" } }));
    EXPECT_EQ(order, std::vector<std::string> { "notified with the lobby as root" });
    ASSERT_EQ(teamStack().viewControllers().size(), 1u);
    EXPECT_TRUE(dynamic_cast<FNTeamMemberListVC*>(teamStack().viewControllers().front().get()));
    ASSERT_FALSE(witness.animated.empty());
    // This switch is animated, unlike the one made when the status request finds the user already
    // in a team.
    EXPECT_TRUE(witness.animated.back());
    EXPECT_EQ(im::IMManager::shared().groupRequests(), std::vector<std::string> { "join T-2048" });
    EXPECT_TRUE(LPUserDefaults::valueWithKey(kKey).is_null());
    EXPECT_FALSE(dotShown());
    // The closing quote matters: the team code 204812 starts with the same digits, so a search for
    // 2048 alone could match it.
    EXPECT_FALSE(log.contains("2048\"")) << "the password never reaches the log";
    teamStack().setDelegate(nullptr);
}

TEST_F(Lobby, NeitherTheLogNorThePlainStoreHoldsThePassword)
{
    signIn();
    // Starts before the invitation is stored, so the act of saving is covered as well as the
    // reading.
    core::LogCapture log;
    // 7319 occurs in no other value used here, such as the phone number, the code or the user id,
    // so a bare search for it cannot match by chance.
    storeInvitation(R"({"type":1,"userUid":"10000","code":"204812","password":"7319"})");
    openLobby();
    ASSERT_TRUE(openPopup());
    // The lobby still gets the password back, so its absence from the plain file does not mean
    // that it was dropped on saving.
    EXPECT_EQ(core::textAt(lobby()->testView().inviteDict, "password"), "7319");
    auto plain = storage::readWholeFile(app.dataFolder() + "/UserDefaults.json");
    // Without a readable file the search below would prove nothing.
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->find("7319"), std::string::npos);
    EXPECT_FALSE(log.contains("7319"));
}

}
