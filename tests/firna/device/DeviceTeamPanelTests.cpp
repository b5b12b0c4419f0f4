// The device tab's team panels: the team shown from its record, leaving it, and the captain's
// team light.
#include "BindingFixture.h"

#include "firna/device/FNDeviceNoTeamPanel.h"

#include <string>
#include <vector>

namespace {

TEST_F(Binding, TeamPanelsFollowTheTeamAndLeavingReloadsIt)
{
    server.reply("POST", "/app/user/getUserHelmet", reply(200, "成功", kBound));
    // With captain "0" the member may leave but not set the light, so only the leave button shows;
    // the captain's test below has it the other way round.
    server.reply("POST", "/app/user/getUserTeam", reply(200, "成功", R"({"status":"1","teamName":"T8848","number":"4","captain":"0","imCode":"g-88"})"));
    server.reply("POST", "/app/helmetTeam/leave", reply(200, "成功"));
    open();
    EXPECT_TRUE(dynamic_cast<FNTeamMemberListVC*>(teamRoot()));
    EXPECT_EQ(viewNamed<ui::Label>(driver, "teamName").text(), "队伍编号：T8848");
    EXPECT_EQ(viewNamed<ui::Label>(driver, "TeamNumber").text(), "当前队内人数：4");
    EXPECT_FALSE(viewNamed<ui::Button>(driver, "outTeamBtn").isHidden());
    EXPECT_TRUE(viewNamed<ui::Button>(driver, "teamLightBtn").isHidden());

    // Replaced before the tap, since leaving asks for the team again; status "0" then means no
    // team.
    server.reply("POST", "/app/user/getUserTeam", reply(200, "成功", R"({"status":"0"})"));
    // The event is sent to the button directly, so the button need not be within reach of a tap.
    viewNamed<ui::Button>(driver, "outTeamBtn").sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    ASSERT_TRUE(driver.tap("确定退出"));
    app.waitForReplies();
    // A second round, for the team request that follows the answer to the leave.
    app.waitForReplies();
    EXPECT_EQ(server.requests("/app/helmetTeam/leave")[0].json(), (core::Json { { "uid", "T8848" } }));
    // The chat group is quit by its imCode, while the request above names the team by its
    // teamName.
    EXPECT_EQ(im::IMManager::shared().groupRequests(), std::vector<std::string> { "quit g-88" });
    // One request from opening the tab and one after leaving.
    EXPECT_EQ(server.requests("/app/user/getUserTeam").size(), 2u);
    EXPECT_TRUE(dynamic_cast<FNGroupVC*>(teamRoot()));
}

TEST_F(Binding, TheCaptainSetsTheTeamLightFromTheWheel)
{
    EXPECT_EQ(FNDeviceVC::lampColorText(ui::Color::rgba(1, 0, 0)), "255000000");
    // Each channel is scaled to 255, cut down rather than rounded, and padded to three digits:
    // 0.05 gives 12.75 and so 012, 0.5 gives 127.5 and so 127.
    EXPECT_EQ(FNDeviceVC::lampColorText(ui::Color::rgba(0.05, 0.5, 1)), "012127255");

    server.reply("POST", "/app/user/getUserHelmet", reply(200, "成功", kBound));
    server.reply("POST", "/app/user/getUserTeam", reply(200, "成功", R"({"status":"1","teamName":"T1","number":"2","captain":"1","imCode":"g1"})"));
    server.reply("POST", "/app/helmetTeam/lampColor", reply(200, "颜色已设置"));
    open();
    EXPECT_TRUE(viewNamed<ui::Button>(driver, "outTeamBtn").isHidden());
    EXPECT_FALSE(viewNamed<ui::Button>(driver, "teamLightBtn").isHidden());
    viewNamed<ui::Button>(driver, "teamLightBtn").sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    app.advance(0.3);
    // A touch at 3 o'clock on the rim of the wheel: pure red (hue 0, full saturation).
    auto* wheel = driver.findAs<WSColorImageView>("#colorWheel");
    ASSERT_TRUE(wheel);
    const double s = wheel->frame().width();
    // 1.5 points inside the right edge at half height, so the touch still lands on the wheel;
    // tapAt needs the point in window coordinates.
    ui::Point rim = wheel->convertPointTo({ s - 1.5, s / 2 }, nullptr);
    ASSERT_TRUE(driver.raw().tapAt(rim));
    auto* caption = driver.findAs<ui::Label>("#TitleColor");
    ASSERT_TRUE(caption);
    // Only the red pair is fixed, as the touch is slightly inside the rim and green and blue may
    // be a little above zero.
    EXPECT_EQ(caption->text().rfind("选择的颜色是(#FF", 0), 0u) << caption->text();
    ASSERT_TRUE(driver.tap("确认选择"));
    app.waitForReplies();
    auto sent = server.requests("/app/helmetTeam/lampColor");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json()["uid"], "T1");
    const std::string color = sent[0].json()["color"].get<std::string>();
    EXPECT_EQ(color.substr(0, 3), "255");
    // The color is nine digits, three to a channel, read as decimal despite leading zeros: "012"
    // is 12. Below 16 allows for the touch not being exactly on the rim.
    EXPECT_LT(std::stoi(color.substr(3, 3)), 16);
    EXPECT_LT(std::stoi(color.substr(6, 3)), 16);
    EXPECT_TRUE(driver.showsToast("颜色已设置"));
}

// The panel without a team: "去组队" runs the tab's action with its button.
TEST(NoTeamPanel, GoTeamRunsItsAction)
{
    testing_support::AppHarness app;
    testing_support::ScreenDriver driver;
    std::vector<std::string> taps;
    // The panel hands the tapped button to its action, and the identifier noted here shows which
    // button that was.
    auto panel = ui::make<FNDeviceNoTeamPanel>(ui::Rect(15, 100, 345, 220), [&](ui::Button& sender) { taps.push_back(sender.identifier()); });
    app.window().addSubview(panel);
    EXPECT_TRUE(driver.shows("当前未加入任何队伍"));
    ASSERT_TRUE(driver.tap("去组队"));
    EXPECT_EQ(taps, std::vector<std::string> { "goTeamButton" });
}

}
