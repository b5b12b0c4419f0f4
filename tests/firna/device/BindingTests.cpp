// Binding the helmet by its QR code, unbinding it, the colour picker and the audio pairing
// guide, over the simulated radio and a loopback app server.
#include "BindingFixture.h"

#include <algorithm>

namespace {

TEST_F(Binding, AScannedCodeBindsTheHelmetAndUnbindingReleasesBothDevices)
{
    // The order matters: the record read when the tab opens says unbound, so the add button is
    // there, and later reads say bound.
    server.replyOnce("POST", "/app/user/getUserHelmet", devserver::Reply::json(reply(200, "成功", kUnbound)));
    server.reply("POST", "/app/user/getUserHelmet", reply(200, "成功", kBound));
    server.reply("POST", "/app/user/bind", reply(200, "成功"));
    server.reply("POST", "/app/user/relieve", reply(200, "成功"));
    std::vector<std::string> lines;
    auto previous = core::setLogSink([&](const std::string& line) { lines.push_back(line); });
    auto& tab = open();
    // The name has to equal both matchCode in the bound record and blue_name in the scanned code,
    // or the helmet would not be recognised as the bound one.
    auto helmet = std::make_shared<ble::SimulatedHelmet>("KV-0007", "helmet-1", ble::Bytes { 1, 2, 3, 4, 5, 6 }, 0x50);
    ble::SimulatedRadio::shared().add(helmet);
    auto button = std::make_shared<ble::SimulatedButton>("KBL-1", "button-1");
    ble::SimulatedRadio::shared().add(button);
    ASSERT_TRUE(driver.tap("添加设备"));
    app.settle();
    ASSERT_TRUE(driver.findAs<ui::View>("#scanFrame"));
    EXPECT_FALSE(driver.exists("我的二维码")); // the album is not offered
    // The parameter without a value, "flag", checks that the reading of the query goes on past it.
    scan("https://bind.example.com/h?rfid=9087&flag&blue_name=KV-0007");
    // The sink writes into the local list by reference, so the previous one is put back while that
    // list still exists.
    core::setLogSink(previous);
    auto binds = server.requests("/app/user/bind");
    ASSERT_EQ(binds.size(), 1u);
    // The server gets the value of rfid under the name uid, and nothing else from the code.
    EXPECT_EQ(binds[0].json(), (core::Json { { "uid", "9087" } }));
    for (auto& line : lines)
        EXPECT_EQ(line.find("9087"), std::string::npos) << line; // the binding code is not logged
    // The bound helmet, named by the code, connects without its found sheet.
    app.advance(3);
    ASSERT_TRUE(tab.testView().session->helmet());
    EXPECT_EQ(tab.testView().session->helmet()->state(), ble::PeripheralState::Connected);
    // The button met in the same search connects at once too (a binding code came with it).
    ASSERT_TRUE(tab.testView().session->button());
    EXPECT_EQ(tab.testView().session->button()->state(), ble::PeripheralState::Connected);

    // Changed before the tap, so a read of the record after the release no longer reports a bound
    // helmet.
    server.reply("POST", "/app/user/getUserHelmet", reply(200, "成功", kUnbound));
    ASSERT_TRUE(driver.tap("#unbindButton"));
    EXPECT_TRUE(driver.shows("确定要解除设备 KV-0007的绑定吗？"));
    ASSERT_TRUE(driver.tap("确认"));
    app.waitForReplies();
    app.advance(3);
    EXPECT_EQ(server.requests("/app/user/relieve").size(), 1u);
    EXPECT_FALSE(tab.testView().session->helmet());
    EXPECT_FALSE(tab.testView().session->button());
    // Dropping the two devices is not enough: one left in the reconnect list would still be held
    // by the link.
    EXPECT_TRUE(tab.testView().session->link().LBTCentralManager->reConnectDeviceArray.empty());
    EXPECT_TRUE(driver.exists("添加设备"));
    EXPECT_EQ(LPUserDefaults::valueWithKey("deviceConnectStatus"), "0");
}

TEST_F(Binding, CodesThatAreNotBindingCodesAreRefused)
{
    // A code binds when it is a web address whose query has an rfid and a blue_name beginning with
    // "KV-", in either order. The refused rows each break this: another prefix, no rfid, a bare
    // query without an address, a bare name, and an address without a query.
    struct Case {
        const char* text;
        bool binds;
    } cases[] = {
        { "https://bind.example.com/h?rfid=123&blue_name=KV-0007", true },
        { "https://bind.example.com/h?rfid=1&flag&blue_name=KV-1", true },
        { "https://bind.example.com/h?blue_name=KV-9&rfid=2&rfid=3", true },
        { "https://bind.example.com/h?rfid=123&blue_name=AB-0007", false },
        { "https://bind.example.com/h?blue_name=KV-0007", false },
        { "rfid=123&blue_name=KV-0007", false },
        { "KV-0007", false },
        { "https://bind.example.com/h", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FNDeviceBinding::bindingCode(c.text).has_value(), c.binds);
    }
    // When rfid appears twice the last value wins, so the code is 3 and not 2.
    EXPECT_EQ(FNDeviceBinding::bindingCode(cases[2].text)->first, "3");

    server.reply("POST", "/app/user/getUserHelmet", reply(200, "成功", kUnbound));
    open();
    ASSERT_TRUE(driver.tap("添加设备"));
    app.settle();
    // The same kind of refusal seen from the screen: a message is shown and no request leaves the
    // app.
    scan("https://bind.example.com/h?rfid=123&blue_name=AB-0007");
    EXPECT_TRUE(driver.shows("无效二维码"));
    EXPECT_TRUE(server.requests("/app/user/bind").empty());
}

TEST_F(Binding, AddDeviceFollowsTheRadioAndTheRecord)
{
    server.reply("POST", "/app/user/getUserHelmet", reply(200, "成功", kUnbound));
    ble::SimulatedRadio::shared().setPoweredOn(false);
    open();
    ASSERT_TRUE(driver.tap("添加设备"));
    EXPECT_TRUE(driver.shows("检测到蓝牙没有开启，请开启蓝牙。"));
    ASSERT_TRUE(driver.tap("我知道了"));
    app.advance(1);
    // The radio is still off, yet the login prompt is what appears now: the login is checked
    // before the radio.
    LPUserDefaults::saveValue("0", "LoginStatus");
    ASSERT_TRUE(driver.tap("添加设备"));
    EXPECT_TRUE(driver.exists("去登录"));
}

TEST(ColourWheel, ColoursAtPoints)
{
    testing_support::AppHarness app;
    app.window();
    auto wheel = WSColorImageView::initWithFrame(ui::Rect(0, 0, 140, 140));
    // The angle gives the hue, running clockwise from red at 3 o'clock, and the distance from the
    // centre gives the saturation. At (139, 70) the distance is 69 of 70, so green and blue keep
    // about 255 / 70, or 4.
    struct Case {
        ui::Point p;
        int r, g, b;
    } cases[] = {
        { { 70, 70 }, 255, 255, 255 }, // the centre: white
        { { 139, 70 }, 255, 4, 4 }, // 3 o'clock on the rim: red
        { { 70, 139 }, 125, 255, 4 }, // 6 o'clock: a quarter turn clockwise
        { { 0.5, 70 }, 4, 255, 255 }, // 9 o'clock: cyan
    };
    for (const auto& c : cases) {
        auto colour = wheel->colorAtPixel(c.p);
        ASSERT_TRUE(colour);
        // Components run from 0 to 1, so they are scaled to 255 before they are compared, with a
        // tolerance of 6.
        EXPECT_NEAR(colour->red * 255, c.r, 6);
        EXPECT_NEAR(colour->green * 255, c.g, 6);
        EXPECT_NEAR(colour->blue * 255, c.b, 6);
        // Reading a colour also moves the marker to the point that was read.
        EXPECT_EQ(findViewNamed(*wheel, "dotV")->frame().midX(), c.p.x);
    }
    // The wheel is 140 wide, so x = 140 is already outside it and gives no colour, as does a
    // negative x.
    EXPECT_FALSE(wheel->colorAtPixel({ 140, 10 }));
    EXPECT_FALSE(wheel->colorAtPixel({ -1, 10 }));

    // Confirming at once hands back opaque white.
    std::vector<ui::Color> chosen;
    auto picker = FNDeviceColorPickerView::initTitle("自定义灯效颜色选择", [&](const ui::Color& c) { chosen.push_back(c); });
    picker->show();
    app.advance(0.3);
    EXPECT_EQ(findViewNamed<ui::Label>(*picker, "TitleColor")->text(), "选择的颜色是(#FFFFFF)");
    testing_support::ScreenDriver driver;
    ASSERT_TRUE(driver.tap("确认选择"));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], ui::Color::rgba(1, 1, 1, 1));
}

// The swatch stands 8 points right of the caption and on its middle, for every text the caption
// takes: a translucent colour's eight hex digits make it wider, narrow digits narrower.
TEST(ColourWheel, TheSwatchFollowsTheCaptionsEnd)
{
    testing_support::AppHarness app;
    app.window();
    auto picker = FNDeviceColorPickerView::initTitle("选择队伍的灯效", [](const ui::Color&) {});
    picker->show();
    app.advance(0.3);
    auto& title = *findViewNamed<ui::Label>(*picker, "TitleColor");
    auto& wheel = *findViewNamed<WSColorImageView>(*picker, "colorWheel");
    // Reads both frames anew on each call, because the caption is resized and the swatch moved
    // whenever the colour changes.
    auto besideCaption = [&] {
        const ui::Rect caption = title.frame();
        const ui::Rect swatch = findViewNamed(*picker, "ColorView")->frame();
        EXPECT_EQ(swatch.x(), caption.maxX() + 8) << title.text();
        EXPECT_EQ(swatch.midY(), caption.midY());
        EXPECT_EQ(swatch.width(), 16);
    };
    besideCaption();
    const double first = title.frame().maxX();
    // Half-transparent red needs eight digits; 0.0667 × 255 is 17, hex 11, so the second caption
    // reads 111111 with narrow digits; opaque white returns to the starting text.
    for (const auto& colour : { ui::Color::rgba(1, 0, 0, 0.5), ui::Color::rgba(0.0667, 0.0667, 0.0667, 1), ui::Color::rgba(1, 1, 1, 1) }) {
        wheel.currentColorBlock(colour); // the wheel hands the picker the colour touched
        besideCaption();
    }
    wheel.currentColorBlock(ui::Color::rgba(1, 0, 0, 0.5));
    // Measured against the caption of the opaque white the picker starts with, which has six
    // digits.
    EXPECT_GT(title.frame().maxX(), first + 8) << "eight digits make a wider caption";
    besideCaption();
}

TEST(PairingGuide, NameAndCode)
{
    testing_support::AppHarness app;
    app.window();
    // Each "KV" is replaced, not only the first, and the rest of the name stays.
    EXPECT_EQ(FNBluetoothGuideView::deviceName("KV-KV-07"), "ORVELA-ORVELA-07");
    // The pairing code is the last four digits of the phone number.
    EXPECT_EQ(FNBluetoothGuideView::pairingCode("13900005678"), "5678");
    EXPECT_EQ(FNBluetoothGuideView::pairingCode("1390000"), "");
    // Stored before the guide is made, because step 5 shows the code taken from this number.
    LPUserDefaults::saveValue("13900005678", "userPhone");
    auto guide = FNBluetoothGuideView::initFileModelbutton("KV-0007", 0, [](const std::string&) {});
    auto& steps = *findViewNamed<ui::Label>(*guide, "stepsLabel");
    std::string text = steps.text();
    // The closing quotation marks differ: step 4 ends in 〞 and step 5 in ”. The searches only
    // succeed with exactly these characters.
    EXPECT_NE(text.find("4、连接蓝牙设备“ORVELA-0007〞"), std::string::npos) << text;
    EXPECT_NE(text.find("5、输入配对码“5678”"), std::string::npos) << text;
    auto runs = steps.attributedText()->runs;
    bool redCode = false;
    // The code must be a run of its own for this to match; red applied to a longer stretch of the
    // sentence would not count.
    for (auto& run : runs)
        redCode = redCode || (run.text == "5678" && run.color == colorWithHexString("#FF5029"));
    EXPECT_TRUE(redCode);
    EXPECT_EQ(runs.back().text, " 重新连接");
    // The paragraph wraps as one text: step 4 stays on its line, and the steps stay in the label
    // (inside their grey box).
    const auto& lines = steps.displayedLines();
    // Searches for a whole displayed line, so a break anywhere inside step 4 makes it fail.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "4、连接蓝牙设备“ORVELA-0007〞"), lines.end());
    // Measured at the label's own width, the wrapped text may need no more height than the label
    // has.
    EXPECT_LE(steps.sizeThatFits(ui::Size { steps.bounds().width(), 0 }).height,
        steps.bounds().height());
}

}
