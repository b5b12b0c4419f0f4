// The device tab's light panel with the helmet connected: the modes, the custom colour and the
// helmet's reports of its light.
#include "ConnectedTabFixture.h"

#include "firna/common/FNUserInfoModel.h"
#include "firna/common/ZKTools.h"
#include "firna/device/FNDeviceLightPanel.h"

#include <string>
#include <vector>

namespace {

TEST_F(Connected, LightModesAndTheCustomColourSendTheirFramesWithTheirDelays)
{
    connect();
    app.advance(20); // let the beats and queries settle into the queue's rhythm
    core::NotificationCenter::defaultCenter().post("LoginOutButtonClickEvent"); // the sign-out stops the heartbeat
    app.advance(10);
    size_t from = helmet->frames().size();
    ASSERT_TRUE(driver.tap("音乐模式"));
    ASSERT_TRUE(driver.tap("音乐模式"));
    app.advance(2);
    auto music = framesSince(from);
    ASSERT_EQ(music.size(), 2u);
    EXPECT_EQ(music[0].second, "bebb0100");
    EXPECT_EQ(music[1].second, "bebb0103");
    EXPECT_GE(music[1].first - music[0].first, 0.6 - 1e-6);

    ASSERT_TRUE(driver.tap("#LightCustomButton"));
    EXPECT_TRUE(driver.shows("当前颜色"));
    EXPECT_DOUBLE_EQ(viewNamed<ui::Button>(driver, "LightCustomButton").frame().width(), 206);
    from = helmet->frames().size();
    ASSERT_TRUE(driver.tap("选择"));
    app.advance(0.3);
    ASSERT_TRUE(driver.tap("确认选择")); // white
    app.advance(2);
    auto colour = framesSince(from);
    ASSERT_EQ(colour.size(), 2u);
    EXPECT_EQ(colour[1].second, "bebb0402ffffff");

    // The helmet reports level mode: it becomes selected and is sent again with the level.
    from = helmet->frames().size();
    helmet->notify({ 0xBB, 0xBE, 0x02, 0x01, 0x04 });
    app.advance(2);
    EXPECT_TRUE(viewNamed<ui::Button>(driver, "dynamicBtn").isSelected());
    EXPECT_TRUE(viewNamed<ui::Button>(driver, "selectColorButton").isHidden());
    auto level = framesSince(from);
    ASSERT_EQ(level.size(), 2u);
    EXPECT_EQ(level[1].second, "bebb020305");
    helmet->notify({ 0xBB, 0xBE, 0x02, 0x01, 0x00 });
    app.advance(1);
    EXPECT_FALSE(viewNamed<ui::Button>(driver, "dynamicBtn").isSelected());
}

// The panel alone: each reported light state selects its mode and sends the reset, then the
// mode's frame half a second later; a state already shown or unknown sends nothing, "00" clears.
TEST(LightPanel, AReportedStateChoosesItsModeAndSendsItAfterTheReset)
{
    testing_support::AppHarness app;
    testing_support::ScreenDriver driver;
    FNUserInfoModel user;
    user.levelSort = "3";
    ZKTools::shareInstance().setUserInfo(user);
    std::vector<std::string> sent;
    auto panel = ui::make<FNDeviceLightPanel>(ui::Rect(15, 100, 345, 220), [&](const std::string& frame) {
        sent.push_back(frame);
        return true;
    });
    app.window().addSubview(panel);
    struct Case {
        const char* state;
        const char* button;
        const char* frame;
    } cases[] = {
        { "01", "beginnerBtn", "BEBB0101" },
        { "02", "acceptBtn", "BEBB0102" },
        { "03", "MusicalBtn", "BEBB0103" },
        { "04", "dynamicBtn", "BEBB020303" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        sent.clear();
        panel->lightStateReported(c.state);
        EXPECT_EQ(sent, std::vector<std::string> { "BEBB0100" });
        app.advance(0.6);
        EXPECT_EQ(sent, (std::vector<std::string> { "BEBB0100", c.frame }));
        for (const char* other : { "beginnerBtn", "acceptBtn", "MusicalBtn", "dynamicBtn", "LightCustomButton" })
            EXPECT_EQ(viewNamed<ui::Button>(driver, other).isSelected(), std::string(other) == c.button) << other;
        panel->lightStateReported(c.state);
        panel->lightStateReported("09");
        app.advance(0.6);
        EXPECT_EQ(sent.size(), 2u) << "the mode shown, or an unknown state, sends nothing";
        EXPECT_TRUE(viewNamed<ui::Button>(driver, c.button).isSelected());
    }
    panel->lightStateReported("00");
    for (const char* mode : { "beginnerBtn", "acceptBtn", "MusicalBtn", "dynamicBtn", "LightCustomButton" })
        EXPECT_FALSE(viewNamed<ui::Button>(driver, mode).isSelected()) << mode;
    EXPECT_TRUE(viewNamed<ui::Button>(driver, "selectColorButton").isHidden());
    ZKTools::shareInstance().setUserInfo(std::shared_ptr<const FNUserInfoModel>());
}

}
