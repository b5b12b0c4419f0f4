// The device tab while the helmet is connected: heartbeat and position upload, the light and
// positioning panels, push-to-talk; and the customer-service and data-plan pages.
#include "AppHarness.h"

#include "firna/app/FNTabBarViewController.h"
#include "firna/common/LPUserDefaults.h"
#include "firna/common/StringCategory.h"
#include "firna/device/FNDataRechargeVC.h"
#include "firna/device/FNDeviceVC.h"
#include "firna/device/FNOnlineServiceVC.h"
#include "firna/device/FNTrafficManageVC.h"
#include "firna/net/NetRequestManager.h"
#include "firna/social/chat/FNGroupChatController.h"
#include "firna/social/teams/FNTeamMemberListVC.h"
#include "platform/bluetooth/SimulatedRadio.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/location/PositionSource.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/chatkit/ChatController.h"
#include "platform/sdk/maps/GeoLocation.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/VisibleViewController.h"
#include "tools/devserver/DevServer.h"

#include "Replies.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using testing_support::reply;

namespace {

class Connected : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.window();
        ble::SimulatedRadio::reset();
        ASSERT_TRUE(server.start());
        server.installAsAppServer();
        NetRequestManager::initHttpManager().setTimeout(15);
        core::Settings::set("FIRNA_LOCATION_AUTHORIZATION", "always");
        server.reply("POST", "/app/user/getUserHelmet", reply(200, "成功", R"({"status":"1","matchCode":"KV-0007","lat":"43.43","lon":"126.62"})"));
        server.reply("POST", "/app/user/userInfo", reply(200, "成功", R"({"userUid":"10001","phone":"13900005678","levelSort":"5"})"));
        server.reply("POST", "/app/user/getUserTeam", reply(200, "成功", team));
        server.reply("POST", "/app/user/modifyGps", reply(200, "成功"));
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue("token-1", "LoginToken");
        maps::Place place;
        place.center = { 43.43, 126.62 };
        place.radius = 20000;
        place.address.formattedAddress = "吉林省吉林市永吉县北大湖镇";
        maps::GeoSearch::shared().setPlaces({ place });
    }
    void TearDown() override
    {
        testing_support::finishServer(server);
        ble::SimulatedRadio::reset();
    }
    // The tab shell on the device tab, the helmet and the button found and connected.
    FNDeviceVC& connect()
    {
        shell = std::make_shared<FNTabBarViewController>();
        app.setRoot(shell);
        shell->setSelectedIndex(3);
        app.settle();
        app.waitForReplies();
        helmet = std::make_shared<ble::SimulatedHelmet>("KV-0007", "helmet-1", ble::Bytes { 1, 2, 3, 4, 5, 6 }, 0x50);
        button = std::make_shared<ble::SimulatedButton>("KBL-1", "button-1");
        ble::SimulatedRadio::shared().add(helmet);
        ble::SimulatedRadio::shared().add(button);
        app.advance(0.5);
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(driver.tap("确认连接"));
            app.advance(0.5);
        }
        app.advance(4);
        app.waitForReplies();
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(shell->viewControllers()[3]);
        return *std::static_pointer_cast<FNDeviceVC>(nav->viewControllers()[0]);
    }
    std::vector<std::pair<double, std::string>> framesSince(size_t from)
    {
        std::vector<std::pair<double, std::string>> out;
        for (size_t i = from; i < helmet->frames().size(); ++i)
            out.emplace_back(helmet->frames()[i].time, convertDataToHexStr(helmet->frames()[i].bytes));
        return out;
    }

    std::string team = R"({"status":"1","teamName":"T1","number":"3","captain":"0","imCode":"g1"})";
    testing_support::AppHarness app;
    testing_support::ScreenDriver driver;
    devserver::DevServer server;
    std::shared_ptr<FNTabBarViewController> shell;
    std::shared_ptr<ble::SimulatedHelmet> helmet;
    std::shared_ptr<ble::SimulatedButton> button;
};

TEST_F(Connected, TheHeartbeatQueriesUploadsAndSetsTheClockEverySixSeconds)
{
    auto& tab = connect();
    ASSERT_TRUE(tab.heartbeatRunning());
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
    EXPECT_EQ(tab.GPSLocationAddress->text(), "吉林省吉林市永吉县北大湖镇");
    EXPECT_EQ(tab.GPSLocationTime->text().rfind("更新时间：", 0), 0u);

    // A sign-out stops it at once; a lost link stops it too.
    core::NotificationCenter::defaultCenter().post("LoginOutButtonClickEvent");
    EXPECT_FALSE(tab.heartbeatRunning());
    from = helmet->frames().size();
    app.advance(13);
    EXPECT_EQ(helmet->frames().size(), from);
}

TEST_F(Connected, LightModesCustomColourAndPositioningSendTheirFramesWithTheirDelays)
{
    auto& tab = connect();
    app.advance(20); // let the beats and queries settle into the queue's rhythm
    tab.logoutNotification();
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
    EXPECT_DOUBLE_EQ(tab.LightCustomButton->frame().width(), 206);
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
    EXPECT_TRUE(tab.dynamicBtn->isSelected());
    EXPECT_TRUE(tab.selectColorButton->isHidden());
    auto level = framesSince(from);
    ASSERT_EQ(level.size(), 2u);
    EXPECT_EQ(level[1].second, "bebb020305");
    helmet->notify({ 0xBB, 0xBE, 0x02, 0x01, 0x00 });
    app.advance(1);
    EXPECT_FALSE(tab.dynamicBtn->isSelected());

    // Positioning: on, then the query 0.2 s later.
    ASSERT_TRUE(driver.tap("#GPSBtn"));
    app.advance(1);
    from = helmet->frames().size();
    ASSERT_TRUE(driver.tap("#GPSSwitch"));
    EXPECT_EQ(tab.GPSStatus->text(), "定位功能已开启");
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

TEST_F(Connected, TheButtonTalksInTheTeamChatFromAnyTab)
{
    auto& tab = connect();
    auto recording = [](FNGroupChatController& chat) { return chat.chatVC->inputController().inputBar().recordButton->isRecording(); };
    // On the skiing tab with a screen pushed: the team tab shows, its chat opens and records.
    shell->setSelectedIndex(2);
    auto home = std::dynamic_pointer_cast<ui::NavigationController>(shell->viewControllers()[2]);
    home->pushViewController(std::make_shared<FNBaseViewController>(), false);
    app.settle();
    button->press();
    app.advance(0.1);
    EXPECT_EQ(shell->selectedIndex(), 1u);
    EXPECT_EQ(home->viewControllers().size(), 1u);
    app.waitForReplies(); // the team page learns its team (0.3 s on the clock)
    app.advance(0.5);
    app.settle();
    auto* chat = dynamic_cast<FNGroupChatController*>(ui::visibleViewController());
    ASSERT_TRUE(chat) << (ui::visibleViewController() ? ui::visibleViewController()->className() : "none");
    EXPECT_EQ(chat->type, 1);
    EXPECT_EQ(chat->userName, "T1");
    EXPECT_EQ(chat->userUid, "g1");
    app.advance(0.6);
    EXPECT_TRUE(recording(*chat));
    button->release();
    app.advance(0.6);
    EXPECT_FALSE(recording(*chat));

    // With the chat on top: press and release go straight to it.
    button->press();
    app.advance(0.6);
    EXPECT_TRUE(recording(*chat));
    button->release();
    app.advance(0.6);
    EXPECT_FALSE(recording(*chat));

    // A presented screen goes first, then the dispatch goes on 0.2 s later.
    auto presented = std::make_shared<ui::ViewController>();
    chat->presentViewController(presented, false);
    app.settle();
    button->press();
    app.advance(0.1);
    EXPECT_FALSE(presented->presentingViewController());
    app.advance(0.2);
    app.advance(0.6);
    EXPECT_TRUE(recording(*chat));

    // A helmet's one-byte 00 is not a press of the chosen button.
    tab.BLEButtonDown = true;
    helmet->notify({ 0x00 });
    app.advance(1);
    EXPECT_TRUE(recording(*chat));
    EXPECT_TRUE(tab.BLEButtonDown);
}

TEST_F(Connected, TheCardsServiceButtonAndThePanelSwitchButtonsHaveTheirShapes)
{
    auto& tab = connect();
    ASSERT_TRUE(tab.CustomerService->layer().mask);
    EXPECT_EQ(tab.CustomerService->layer().mask->pathCorners, 0xFu) << "every corner rounded";
    EXPECT_EQ(tab.DeviceView->bounds().width() - tab.CustomerService->frame().maxX(), 15) << "the card's margin on its right";
    EXPECT_EQ(tab.CustomerService->layer().mask->pathCornerRadius, std::ceil(ui::Screen::main().width * 16 / 375));
    EXPECT_EQ(tab.CustomerService->layer().cornerRadius, 0);
    for (auto* button : { tab.lightBtn.get(), tab.GPSBtn.get(), tab.GroupBtn.get() }) {
        button->layoutIfNeeded();
        EXPECT_NEAR(button->titleLabel().frame().y() - button->imageView().frame().maxY(), 10, 0.5) << "the picture above the title";
        EXPECT_NEAR(button->imageView().frame().midX(), button->bounds().width() / 2, 0.5);
    }
}

TEST_F(Connected, ServicePageAndDataPlanPages)
{
    core::Settings::set("FIRNA_SERVICE_WEB_HOST", "kefu.example.com");
    core::Settings::set("FIRNA_SERVICE_HOTLINE", "40012345678");
    auto page = std::make_shared<FNOnlineServiceVC>();
    auto nav = ui::NavigationController::create(std::make_shared<ui::ViewController>());
    app.setRoot(nav);
    nav->pushViewController(page, false);
    app.settle();
    EXPECT_TRUE(page->webview->isHidden());
    app.advance(0.5);
    EXPECT_EQ(page->webview->URL(), "https://kefu.example.com/chatlink.html");
    EXPECT_FALSE(page->webview->isHidden());
    ASSERT_GE(page->webview->evaluatedScripts().size(), 2u);
    EXPECT_EQ(page->webview->evaluatedScripts()[0], "document.body.style.backgroundColor=\"#FFFFFF\"");
    app.advance(0.6);
    EXPECT_EQ(page->progressLayer->opacity, 0);
    ASSERT_TRUE(driver.tap("#CustomerService"));
    EXPECT_TRUE(driver.shows("40012345678"));
    ASSERT_TRUE(driver.tap("取消"));
    app.advance(0.5);

    auto manage = std::make_shared<FNTrafficManageVC>();
    app.setRoot(ui::NavigationController::create(manage));
    app.settle();
    ASSERT_TRUE(driver.tap("流量充值"));
    app.settle();
    auto* recharge = dynamic_cast<FNDataRechargeVC*>(ui::visibleViewController());
    ASSERT_TRUE(recharge);
    ASSERT_EQ(recharge->ViewList.size(), 10u);
    EXPECT_TRUE(recharge->ViewList[0]->isSelect);
    recharge->touchUpInsideSelect(*recharge->ViewList[2]);
    int selected = 0;
    for (auto& t : recharge->ViewList)
        selected += t->isSelect;
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(recharge->ViewList[2]->isSelect);
    EXPECT_EQ(recharge->ViewList[0]->layer().borderWidth, 1);
}

}
