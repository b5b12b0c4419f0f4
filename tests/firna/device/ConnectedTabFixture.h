/*
 * Prepares a signed-in app with canned server replies, then brings a simulated helmet and button
 * into it. SetUp readies only the surroundings: server, settings, login values and map data. A
 * test calls connect itself to build the tab shell and confirm both devices; shell, helmet and
 * button are null until then. Afterwards tests act through the driver or the devices and read what
 * reached the helmet with framesSince.
 */
#pragma once
// The device tab inside a tab shell with the helmet and the button found and connected, over the
// simulated radio, the recording fake of the app server and the virtual clock.
#include "AppHarness.h"
#include "ScreenViews.h"

#include "FakeServer.h"
#include "firna/app/FNTabBarViewController.h"
#include "firna/common/StringCategory.h"
#include "firna/device/FNDataRechargeVC.h"
#include "firna/device/FNDeviceVC.h"
#include "firna/device/FNOnlineServiceVC.h"
#include "firna/device/FNTrafficManageVC.h"
#include "firna/foundation/LPUserDefaults.h"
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

namespace device_tests {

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
        // The login values are stored before connect builds the shell, so the tabs start with a
        // signed-in user.
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue("token-1", "LoginToken");
        maps::Place place;
        // The same point as lat and lon in the getUserHelmet reply, so the helmet's position falls
        // inside this place.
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
        // The name equals the matchCode in the getUserHelmet reply.
        helmet = std::make_shared<ble::SimulatedHelmet>("KV-0007", "helmet-1", ble::Bytes { 1, 2, 3, 4, 5, 6 }, 0x50);
        button = std::make_shared<ble::SimulatedButton>("KBL-1", "button-1");
        ble::SimulatedRadio::shared().add(helmet);
        ble::SimulatedRadio::shared().add(button);
        app.advance(0.5);
        // Each of the two devices gets its own confirmation, so the button is tapped twice, with
        // half a second for the next sheet to appear.
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(driver.tap("确认连接"));
            app.advance(0.5);
        }
        app.advance(4);
        app.waitForReplies();
        // Index 3 is the device tab, whose navigation controller has the FNDeviceVC at its root.
        // The shell owns it, so the returned reference is good only while the shell keeps that
        // page.
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(shell->viewControllers()[3]);
        return *std::static_pointer_cast<FNDeviceVC>(nav->viewControllers()[0]);
    }
    // Pass the frame count noted before an action to get only the frames that followed, each with
    // its time and lowercase hex: BE BB 01 00 becomes "bebb0100". Needs connect first; a start at
    // or past the end gives an empty list.
    std::vector<std::pair<double, std::string>> framesSince(size_t from)
    {
        std::vector<std::pair<double, std::string>> out;
        for (size_t i = from; i < helmet->frames().size(); ++i)
            out.emplace_back(helmet->frames()[i].time, convertDataToHexStr(helmet->frames()[i].bytes));
        return out;
    }

    // Read when SetUp builds the getUserTeam reply, so a different team has to be set before that.
    std::string team = R"({"status":"1","teamName":"T1","number":"3","captain":"0","imCode":"g1"})";
    testing_support::AppHarness app;
    testing_support::ScreenDriver driver;
    testing_support::FakeServer server;
    std::shared_ptr<FNTabBarViewController> shell;
    std::shared_ptr<ble::SimulatedHelmet> helmet;
    std::shared_ptr<ble::SimulatedButton> button;
};

}

using namespace device_tests;
