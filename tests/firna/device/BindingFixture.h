#pragma once
// The device tab inside a tab shell over the simulated radio and the recording fake of the app server, with the
// scanner's camera.
#include "AppHarness.h"
#include "QRPictures.h"
#include "ScreenViews.h"
#include "StandIns.h"

#include "FakeServer.h"
#include "firna/app/FNTabBarViewController.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DSBaActivityView.h"
#include "firna/device/FNBluetoothGuideView.h"
#include "firna/device/FNDeviceBinding.h"
#include "firna/device/FNDeviceColorPickerView.h"
#include "firna/device/FNDeviceVC.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/NetRequestManager.h"
#include "firna/social/teams/FNGroupVC.h"
#include "firna/social/teams/FNTeamMemberListVC.h"
#include "platform/bluetooth/SimulatedRadio.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/sdk/picker/CaptureDevice.h"
#include "platform/ui/NavigationController.h"
#include "tools/devserver/DevServer.h"
#include "vistrel/CBVistrelVC.h"

#include "Replies.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using testing_support::reply;

namespace device_tests {

// The data part of the helmet record. In the bound form, matchCode is the name under which the
// simulated helmet has to be found.
const char* const kUnbound = R"({"status":"0","matchCode":""})";
const char* const kBound = R"({"status":"1","helmetNo":"H7","matchCode":"KV-0007","typePic":""})";

class Binding : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.window();
        testing_support::resetStandIns();
        ASSERT_TRUE(server.start());
        server.installAsAppServer();
        NetRequestManager::initHttpManager().setTimeout(15);
        server.reply("POST", "/app/user/userInfo", reply(200, "成功", R"({"userUid":"10001","phone":"13900005678"})"));
        server.reply("POST", "/app/user/getUserTeam", reply(200, "成功", R"({"status":"0"})"));
        // The login state is kept as text; a test that needs a logged-out user overwrites
        // LoginStatus with "0".
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue("token-1", "LoginToken");
    }
    void TearDown() override
    {
        testing_support::finishServer(server);
        testing_support::resetStandIns();
    }
    // The device tab inside a tab shell (the team tab's root follows the team).
    FNDeviceVC& open()
    {
        // The fixture keeps the shell, so the reference returned stays good until open() is called
        // again or the test ends.
        shell = std::make_shared<FNTabBarViewController>();
        app.setRoot(shell);
        shell->setSelectedIndex(3);
        app.settle();
        app.waitForReplies();
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(shell->viewControllers()[3]);
        return *std::static_pointer_cast<FNDeviceVC>(nav->viewControllers()[0]);
    }
    // Needs open() first, since the shell is empty until then. Returns null while the team tab has
    // no root screen.
    ui::ViewController* teamRoot()
    {
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(shell->viewControllers()[1]);
        return nav->viewControllers().empty() ? nullptr : nav->viewControllers()[0].get();
    }
    // The scanner must already be on screen. Time and replies are driven in two rounds, because
    // the answer to the binding request can lead to further requests, such as reading the helmet
    // record again.
    void scan(const std::string& text)
    {
        app.advance(0.5); // the camera opens 0.3 s after the scanner appears
        picker::CaptureDevice::shared().showFrame(qr_pictures::make(text));
        app.advance(0.5);
        app.waitForReplies();
        app.advance(1);
        app.waitForReplies();
    }

    testing_support::AppHarness app;
    testing_support::ScreenDriver driver;
    testing_support::FakeServer server;
    std::shared_ptr<FNTabBarViewController> shell;
};

}

using namespace device_tests;
