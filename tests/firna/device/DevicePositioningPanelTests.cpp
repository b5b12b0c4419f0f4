// The device tab's positioning panel with the helmet connected: the phone's position uploaded
// with the heartbeat, the helmet's last address, and the positioning switch.
#include "ConnectedTabFixture.h"

namespace {

TEST_F(Connected, TheHeartbeatQueriesUploadsAndSetsTheClockEverySixSeconds)
{
    auto& tab = connect();
    ASSERT_TRUE(tab.testView().session->heartbeatRunning());
    // No position yet: the beats send their frames but never upload 0,0.
    size_t from = helmet->frames().size();
    app.advance(6.1);
    app.waitForReplies();
    auto beat = framesSince(from);
    ASSERT_GE(beat.size(), 2u);
    EXPECT_EQ(beat[0].second, "bebb020207");
    EXPECT_EQ(beat[1].second, "bebb020206");
    EXPECT_TRUE(server.requests("/app/user/modifyGps").empty());

    // The first fix is uploaded at once and its address shows; later ones with the beats.
    loc::PositionSource::shared().setFixed({ 31.2304, 121.4737 });
    app.waitForReplies();
    app.waitForReplies();
    auto uploads = server.requests("/app/user/modifyGps");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].json(), (core::Json { { "latitude", "31.230400" }, { "longitude", "121.473700" } }));
    from = helmet->frames().size();
    app.advance(6);
    app.waitForReplies();
    EXPECT_EQ(server.requests("/app/user/modifyGps").size(), 2u);
    auto frames = framesSince(from);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[2].second.substr(0, 6), "bebb07");
    EXPECT_NEAR(frames[1].first - frames[0].first, 0.6, 1e-6);

    // The helmet's address (from its record) shows in the positioning panel with the time.
    EXPECT_EQ(viewNamed<ui::Label>(driver, "GPSLocationAddress").text(), "吉林省吉林市永吉县北大湖镇");
    EXPECT_EQ(viewNamed<ui::Label>(driver, "GPSLocationTime").text().rfind("更新时间：", 0), 0u);

    // A sign-out stops it at once; a lost link stops it too.
    core::NotificationCenter::defaultCenter().post("LoginOutButtonClickEvent");
    EXPECT_FALSE(tab.testView().session->heartbeatRunning());
    from = helmet->frames().size();
    app.advance(13);
    EXPECT_EQ(helmet->frames().size(), from);
}

TEST_F(Connected, PositioningOnSendsItsFrameAndTheQueryAfterIt)
{
    connect();
    app.advance(20); // let the beats and queries settle into the queue's rhythm
    core::NotificationCenter::defaultCenter().post("LoginOutButtonClickEvent"); // the sign-out stops the heartbeat
    app.advance(10);
    // Positioning: on, then the query 0.2 s later.
    ASSERT_TRUE(driver.tap("#GPSBtn"));
    app.advance(1);
    size_t from = helmet->frames().size();
    ASSERT_TRUE(driver.tap("#GPSSwitch"));
    EXPECT_EQ(viewNamed<ui::Label>(driver, "GPSStatus").text(), "定位功能已开启");
    app.advance(2);
    auto positioning = framesSince(from);
    ASSERT_EQ(positioning.size(), 2u);
    EXPECT_EQ(positioning[0].second, "bebb020401");
    EXPECT_EQ(positioning[1].second, "bebb020204");
    EXPECT_EQ(driver.findAs<ui::Label>("#ConnectionDeviceState")->text(), "已连接"); // the helmet answered on
    // A report with a byte more than its data is read all the same.
    helmet->notify({ 0xBB, 0xBE, 0x02, 0x04, 0x00, 0xFF });
    app.advance(0.1);
    EXPECT_EQ(driver.findAs<ui::Label>("#ConnectionDeviceState")->text(), "未连接");
    helmet->notify({ 0xBB, 0xBE, 0x02, 0x04, 0x01, 0xFF });
    app.advance(0.1);
    EXPECT_EQ(driver.findAs<ui::Label>("#ConnectionDeviceState")->text(), "已连接");
}

}
