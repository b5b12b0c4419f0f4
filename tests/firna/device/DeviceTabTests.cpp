// The device tab over the simulated radio, a loopback app server and the virtual clock: the
// search, the found sheets, both devices connected, the helmet's frames, lost links, the radio
// going off and on, and the smart-button page with its modes.
#include "AppHarness.h"
#include "FakeServer.h"
#include "ScreenViews.h"

#include "firna/common/DSBaActivityView.h"
#include "firna/common/StringCategory.h"
#include "firna/common/ZKTools.h"
#include "firna/device/FNDeviceFoundView.h"
#include "firna/device/FNDeviceVC.h"
#include "firna/device/FNSearchDeviceView.h"
#include "firna/device/FNSmartButtonVC.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/NetRequestManager.h"
#include "platform/bluetooth/SimulatedRadio.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Replies.h"
#include <string>
#include <vector>

using testing_support::reply;

namespace {

const char* const kBoundHelmet = R"({"status":"1","helmetNo":"H7","matchCode":"KV-0007","typePic":"","lat":"43.4","lon":"126.6"})";

class DeviceTab : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.window();
        ble::SimulatedRadio::reset();
        ASSERT_TRUE(server.start());
        server.installAsAppServer();
        NetRequestManager::initHttpManager().setTimeout(15);
        server.reply("POST", "/app/user/getUserHelmet", reply(200, "成功", kBoundHelmet));
        server.reply("POST", "/app/user/userInfo", reply(200, "成功", R"({"userUid":"10001","name":"雪山飞狐","phone":"13900005678"})"));
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue("token-1", "LoginToken");
    }

    void TearDown() override
    {
        navigation.reset();
        tab.reset();
        testing_support::finishServer(server);
        ble::SimulatedRadio::reset();
    }

    FNDeviceVC& open()
    {
        tab = std::make_shared<FNDeviceVC>();
        navigation = ui::NavigationController::create(tab);
        app.setRoot(navigation);
        app.settle();
        waitForReplies();
        return *tab;
    }

    void waitForReplies() { app.waitForReplies(); }

    std::shared_ptr<ble::SimulatedHelmet> helmet(const std::string& name = "KV-0007", const std::string& id = "helmet-1", double after = 0)
    {
        auto h = std::make_shared<ble::SimulatedHelmet>(name, id, ble::Bytes { 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6 }, 0x64);
        ble::SimulatedRadio::shared().add(h, after);
        return h;
    }
    std::shared_ptr<ble::SimulatedButton> button(const std::string& name = "KBL-100", double after = 0)
    {
        auto b = std::make_shared<ble::SimulatedButton>(name, "button-" + name);
        ble::SimulatedRadio::shared().add(b, after);
        return b;
    }

    // The found sheets on screen, newest last.
    std::vector<FNDeviceFoundView*> foundSheets()
    {
        std::vector<FNDeviceFoundView*> out;
        for (auto& v : app.window().subviews())
            if (auto* sheet = dynamic_cast<FNDeviceFoundView*>(v.get()))
                out.push_back(sheet);
        return out;
    }
    // A found sheet's title names the device it found.
    static std::string sheetTitle(FNDeviceFoundView& sheet) { return findViewNamed<ui::Label>(sheet, "titleLabel")->text(); }
    bool searchSheetShown()
    {
        for (auto& v : app.window().subviews())
            if (dynamic_cast<FNSearchDeviceView*>(v.get()))
                return true;
        return false;
    }
    static std::vector<std::string> frames(const ble::SimulatedDevice& device)
    {
        std::vector<std::string> out;
        for (auto& f : device.frames())
            out.push_back(convertDataToHexStr(f.bytes));
        return out;
    }
    // Every found sheet confirmed, then the links made and the frames sent.
    void confirmAll()
    {
        app.advance(0.5);
        for (int i = 0; i < 4 && !foundSheets().empty(); ++i) {
            EXPECT_TRUE(driver.tap("确认连接"));
            app.advance(0.5);
        }
        EXPECT_TRUE(foundSheets().empty());
        app.advance(5);
    }
    std::string label(const std::string& id) { return driver.findAs<ui::Label>("#" + id)->text(); }

    testing_support::AppHarness app;
    testing_support::ScreenDriver driver;
    testing_support::FakeServer server;
    std::shared_ptr<FNDeviceVC> tab;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(DeviceTab, FindsAndConnectsBothDevicesAndSendsTheHelmetItsFramesOnceItCanWrite)
{
    auto& screen = open();
    EXPECT_EQ(label("DeviceName"), "KV-0007");
    EXPECT_EQ(label("BatteryLevel"), "--") << "no helmet connected, no level";
    EXPECT_EQ(LPUserDefaults::valueWithKey("userPhone"), "13900005678");
    EXPECT_TRUE(searchSheetShown());
    EXPECT_TRUE(screen.testView().session->isSearching());

    // The button advertises first: it is taken, and the search goes on for the helmet.
    auto key = button();
    auto kv = helmet("KV-0007", "helmet-1", 2);
    app.advance(0.5);
    ASSERT_EQ(foundSheets().size(), 1u);
    EXPECT_EQ(sheetTitle(*foundSheets()[0]), "搜索到设备-智能按钮");
    EXPECT_FALSE(searchSheetShown());
    EXPECT_TRUE(screen.testView().session->isSearching());
    app.advance(2);
    ASSERT_EQ(foundSheets().size(), 2u);
    EXPECT_EQ(sheetTitle(*foundSheets()[1]), "搜索到设备-智能头盔");
    // Each card shows its product's picture at the size of its picture area, not a glyph.
    std::function<ui::ImageView*(ui::View&)> pictureIn = [&](ui::View& view) -> ui::ImageView* {
        for (const auto& child : view.subviews()) {
            if (child->identifier() == "deviceImage")
                return dynamic_cast<ui::ImageView*>(child.get());
            if (auto* found = pictureIn(*child))
                return found;
        }
        return nullptr;
    };
    for (auto* sheet : foundSheets()) {
        auto* picture = pictureIn(*sheet);
        ASSERT_TRUE(picture);
        ASSERT_TRUE(picture->image());
        EXPECT_EQ(picture->image()->name(), sheetTitle(*sheet) == "搜索到设备-智能头盔" ? "Helmet_picture" : "zhineng2");
        EXPECT_GE(picture->frame().width(), 100);
        EXPECT_GE(picture->frame().height(), 100);
    }
    EXPECT_FALSE(screen.testView().session->isSearching()); // nothing more to seek: the scan stopped

    // The helmet's sheet is on top.
    ASSERT_TRUE(driver.tap("确认连接"));
    app.advance(0.5);
    ASSERT_TRUE(driver.tap("确认连接"));
    app.advance(5);
    EXPECT_EQ(label("ConnectionState"), "已连接");
    EXPECT_EQ(label("BatteryLevel"), "64") << "the byte's two hex digits, no unit";
    // A tab root without a bar: the card's list starts under the status bar, with no band.
    EXPECT_EQ(viewNamed<ui::View>(driver, "scrollView").frame().y(), ui::Screen::main().statusBarHeight);
    EXPECT_EQ(label("smartBtnLabel"), "智能按钮\n已连接");
    EXPECT_EQ(LPUserDefaults::valueWithKey("deviceConnectStatus"), "1");
    EXPECT_EQ(screen.testView().session->smartDeviceName(), "KBL-100");
    EXPECT_DOUBLE_EQ(viewNamed<ui::View>(driver, "DeviceView").frame().height(), 375);

    // On the very first connection the sequence waited for the write characteristic.
    EXPECT_EQ(frames(*kv), (std::vector<std::string> { "bebb020101", "bebb020201", "bebb020206", "bebb020a00", "bebb050205060708" }));
    for (size_t i = 1; i < kv->frames().size(); ++i)
        EXPECT_NEAR(kv->frames()[i].time - kv->frames()[i - 1].time, 0.6, 1e-6);

    // The panel switch: a new panel sends its query, the selected one nothing (the heartbeat,
    // tested on its own, is stopped here).
    core::NotificationCenter::defaultCenter().post("LoginOutButtonClickEvent"); // the sign-out stops the heartbeat
    ASSERT_TRUE(driver.tap("#GPSBtn"));
    ASSERT_TRUE(driver.tap("#GPSBtn"));
    app.advance(1);
    EXPECT_EQ(frames(*kv).back(), "bebb020204");
    EXPECT_EQ(kv->frames().size(), 6u);
    EXPECT_FALSE(driver.findVisible("#LightModeSelectView"));
    EXPECT_TRUE(driver.findVisible("#GPSModeSelectView"));
}

TEST_F(DeviceTab, ALostLinkIsShownAndMadeAgainAndSoIsTheRadioComingBack)
{
    auto& screen = open();
    auto kv = helmet();
    auto key = button();
    confirmAll();
    ASSERT_EQ(label("ConnectionState"), "已连接");
    const size_t sent = kv->frames().size();

    ASSERT_TRUE(ble::SimulatedRadio::shared().drop("KV-0007"));
    app.advance(0.01);
    EXPECT_EQ(LPUserDefaults::valueWithKey("deviceConnectStatus"), "0");
    app.advance(5);
    EXPECT_EQ(label("ConnectionState"), "已连接");
    EXPECT_EQ(LPUserDefaults::valueWithKey("deviceConnectStatus"), "1");
    EXPECT_EQ(kv->frames().size(), sent + 5); // the on-connect frames again, once

    ble::SimulatedRadio::shared().setPoweredOn(false);
    app.advance(1);
    EXPECT_EQ(label("ConnectionState"), "未连接");
    EXPECT_EQ(label("smartBtnLabel"), "智能按钮\n未连接");
    EXPECT_FALSE(driver.findVisible("#switchRow"));
    EXPECT_TRUE(driver.findVisible("#NotConnectedView"));
    EXPECT_DOUBLE_EQ(viewNamed<ui::View>(driver, "DeviceView").frame().height(), 275);
    EXPECT_EQ(screen.testView().session->bluetoothStatus(), 4);
    EXPECT_FALSE(driver.shows("蓝牙设备连接失败，请重试。")) << "no attempt while the radio is off";
    ble::SimulatedRadio::shared().setPoweredOn(true);
    app.advance(5);
    EXPECT_EQ(label("ConnectionState"), "已连接");
    EXPECT_EQ(label("smartBtnLabel"), "智能按钮\n已连接");
    EXPECT_TRUE(foundSheets().empty()); // no sheet for a reconnection
    EXPECT_FALSE(driver.shows("蓝牙设备连接失败，请重试。")) << "a reconnection never alerts";
}

TEST_F(DeviceTab, ANewDeviceWithTheConfirmedNameIsNotTrustedSilently)
{
    // The helmet confirmed before has another identifier than the one advertising now.
    LPUserDefaults::saveValue(core::Json { { "matchCode", "KV-0007" }, { "identifier", "helmet-old" } }, "helmetPeripheralIdentifier");
    auto& screen = open();
    auto kv = helmet("KV-0007", "helmet-new");
    DeviceSession& session = *screen.testView().session;
    session.search("KV-0007", "12345", false); // as after a bind: a code would connect at once
    app.advance(1);
    ASSERT_EQ(foundSheets().size(), 1u);
    EXPECT_EQ(session.helmet()->state(), ble::PeripheralState::Disconnected);
    ASSERT_TRUE(driver.tap("确认连接"));
    app.advance(3);
    EXPECT_EQ(session.helmet()->state(), ble::PeripheralState::Connected);
    EXPECT_EQ(core::textAt(LPUserDefaults::valueWithKey("helmetPeripheralIdentifier"), "identifier"), "helmet-new");

    // The one now confirmed connects at once after the next bind.
    ble::SimulatedRadio::shared().drop("KV-0007");
    session.forget(DeviceSession::Device::Helmet);
    session.search("KV-0007", "12345", false);
    app.advance(3);
    EXPECT_TRUE(foundSheets().empty());
    ASSERT_TRUE(session.helmet());
    EXPECT_EQ(session.helmet()->state(), ble::PeripheralState::Connected);
}

TEST_F(DeviceTab, SearchingWithTheRadioOffAsksToSwitchItOnAndTheSheetClosesAfterTenSeconds)
{
    ble::SimulatedRadio::shared().setPoweredOn(false);
    auto& screen = open();
    // The search for the bound helmet at the load asks too when the radio's state came before the
    // helmet record, or else shows its sheet for 10 s; then every request of the load is answered
    // and the toasts and the sheet are gone. The smart button's entry searches while no button is
    // connected.
    app.waitForReplies();
    app.advance(10.5);
    if (driver.shows("检测到蓝牙没有开启，请开启蓝牙。")) {
        ASSERT_TRUE(driver.tap("我知道了"));
        app.advance(1);
    }
    ASSERT_TRUE(driver.tap("#smartButton"));
    EXPECT_TRUE(driver.shows("检测到蓝牙没有开启，请开启蓝牙。"));
    ASSERT_TRUE(driver.tap("我知道了"));
    app.advance(1);

    ble::SimulatedRadio::shared().setPoweredOn(true);
    app.advance(0.1);
    ASSERT_TRUE(driver.tap("#smartButton"));
    EXPECT_TRUE(searchSheetShown());
    app.advance(9.9);
    EXPECT_TRUE(searchSheetShown());
    app.advance(0.4); // closed at 10 s, gone after its exit
    EXPECT_FALSE(searchSheetShown());
    EXPECT_TRUE(screen.testView().session->isSearching()); // the scan goes on unseen
    button();
    app.advance(0.5);
    EXPECT_EQ(foundSheets().size(), 1u);

    // Stop ends the scan.
    foundSheets()[0]->dismiss();
    app.advance(0.5);
    ASSERT_TRUE(driver.tap("#smartButton"));
    ASSERT_TRUE(driver.tap("停止搜索"));
    EXPECT_FALSE(screen.testView().session->isSearching());
    button("KBL-200");
    app.advance(1);
    EXPECT_TRUE(foundSheets().empty());
}

TEST_F(DeviceTab, TheSmartButtonPageJoinsThePhoneOrTheHelmetAndHearsOnlyWhatSucceeded)
{
    auto& screen = open();
    auto kv = helmet();
    auto key = button();
    confirmAll();
    ASSERT_TRUE(driver.tap("#smartButton"));
    app.settle();
    auto* page = dynamic_cast<FNSmartButtonVC*>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->smartButtonStatus, 2);
    EXPECT_EQ(page->deviceStatus, 2);
    EXPECT_EQ(label("smartNameLabel"), "设备编号：KBL-100");
    EXPECT_TRUE(driver.findVisible("#joinView"));

    // Helmet mode: the MAC is asked for, the helmet answers, and the pairing command goes to the
    // button; only then is success reported.
    ASSERT_TRUE(driver.tap("#changeButton"));
    ASSERT_TRUE(driver.tap("确认"));
    EXPECT_EQ(screen.testView().returnType, 2);
    app.advance(1);
    EXPECT_EQ(frames(*kv).back(), "bebb020208");
    EXPECT_EQ(screen.testView().deviceMacAddress, "A1B2C3D4E5F6");
    ASSERT_FALSE(key->frames().empty());
    EXPECT_EQ(frames(*key).back(), "a1b2c3d4e5f6");
    EXPECT_TRUE(driver.findVisible("#joinHelmetView"));
    EXPECT_TRUE(driver.shows("连接成功"));

    // A reconnecting helmet is not reported to the page as a success of its own.
    app.advance(2);
    ble::SimulatedRadio::shared().drop("KV-0007");
    app.advance(3);
    EXPECT_FALSE(driver.shows("连接成功"));
}

TEST(SmartButtonPage, PanelsModesAndTheTimeOut)
{
    testing_support::AppHarness app;
    testing_support::ScreenDriver driver;
    struct Case {
        long status;
        bool notJoined, joined;
    } cases[] = { { 0, true, false }, { 2, false, true }, { 1, true, false }, { 3, true, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        auto page = std::make_shared<FNSmartButtonVC>();
        page->smartButtonStatus = c.status;
        app.setRoot(ui::NavigationController::create(page));
        app.settle();
        EXPECT_EQ(!viewNamed(driver, "norJoinView").isHidden(), c.notJoined);
        EXPECT_EQ(!viewNamed(driver, "joinView").isHidden(), c.joined);
        EXPECT_TRUE(viewNamed(driver, "smartNameLabel").isHidden());
    }

    std::vector<long> chosen;
    auto page = std::make_shared<FNSmartButtonVC>();
    page->deviceStatus = 1; // the helmet was not connected when the page opened
    page->selectConnectModel = [&](long mode) { chosen.push_back(mode); };
    app.setRoot(ui::NavigationController::create(page));
    app.settle();
    ASSERT_TRUE(driver.tap("#deviceConnectButton"));
    EXPECT_TRUE(driver.shows("暂未连接智能头盔\n请连接智能头盔后再选择该模式"));
    // No mode is chosen.
    EXPECT_FALSE(viewNamed<ui::Button>(driver, "appConnectButton").isSelected());
    EXPECT_FALSE(viewNamed<ui::Button>(driver, "deviceConnectButton").isSelected());
    app.advance(2);
    ASSERT_TRUE(driver.tap("#sureButton")); // no mode: only the time-out
    EXPECT_TRUE(chosen.empty());
    ASSERT_TRUE(driver.tap("#appConnectButton"));
    ASSERT_TRUE(driver.tap("#sureButton"));
    EXPECT_EQ(chosen, std::vector<long> { 1 });
    EXPECT_EQ(DSBaActivityView::currentShowTimes(), 1);
    app.advance(9.9);
    EXPECT_EQ(DSBaActivityView::currentShowTimes(), 1);
    app.advance(0.2);
    EXPECT_EQ(DSBaActivityView::currentShowTimes(), 0);

    page->updateConnectStatus(false, "");
    EXPECT_TRUE(driver.shows("连接失败"));
    EXPECT_FALSE(viewNamed(driver, "norJoinView").isHidden());
    app.advance(2);
    page->updateConnectStatus(true, "KBL-9");
    EXPECT_TRUE(driver.shows("连接成功"));
    EXPECT_FALSE(viewNamed(driver, "joinView").isHidden());
    EXPECT_TRUE(viewNamed(driver, "smartNameLabel").isHidden()); // a title changes the number only in helmet mode
}

}
