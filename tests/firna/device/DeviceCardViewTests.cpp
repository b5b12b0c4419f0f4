// The device tab's card: its service button and its panel switch.
#include "ConnectedTabFixture.h"

#include "platform/ui/Screen.h"

#include <cmath>

namespace {

TEST_F(Connected, TheCardsServiceButtonAndThePanelSwitchButtonsHaveTheirShapes)
{
    connect();
    auto& customerService = viewNamed<ui::Button>(driver, "CustomerService");
    ASSERT_TRUE(customerService.layer().mask);
    EXPECT_EQ(customerService.layer().mask->pathCorners, 0xFu) << "every corner rounded";
    EXPECT_EQ(viewNamed<ui::View>(driver, "DeviceView").bounds().width() - customerService.frame().maxX(), 15) << "the card's margin on its right";
    EXPECT_EQ(customerService.layer().mask->pathCornerRadius, std::ceil(ui::Screen::main().width * 16 / 375));
    EXPECT_EQ(customerService.layer().cornerRadius, 0);
    for (const char* name : { "lightBtn", "GPSBtn", "GroupBtn" }) {
        auto* button = &viewNamed<ui::Button>(driver, name);
        button->layoutIfNeeded();
        EXPECT_NEAR(button->titleLabel().frame().y() - button->imageView().frame().maxY(), 10, 0.5) << "the picture above the title";
        EXPECT_NEAR(button->imageView().frame().midX(), button->bounds().width() / 2, 0.5);
    }
}

// While the helmet is not connected the not-connected panel lies right under the card, its two
// lines centred in the body size of the screen.
TEST_F(Connected, TheNotConnectedPanelLiesUnderTheCard)
{
    connect();
    ble::SimulatedRadio::shared().setPoweredOn(false);
    app.advance(1);
    auto& card = viewNamed<ui::View>(driver, "DeviceView");
    auto* panel = driver.findVisible("#NotConnectedView");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->frame().y(), card.frame().maxY() + 10);
    EXPECT_EQ(panel->frame().x(), card.frame().x());
    auto& text = viewNamed<ui::Label>(driver, "notConnectedText");
    EXPECT_EQ(text.text(), "设备未连接\n请将头盔放于手机蓝牙可连接范围内");
    EXPECT_EQ(text.numberOfLines(), 2);
    EXPECT_EQ(text.textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(text.font().pointSize, 15) << "on a 375-point screen";
}

}
