/*
 * Shows a single button above the bottom safe area, which opens a new course form on this screen's
 * own navigation stack.
 */
#include "firna/coach/FNMyServiceVC.h"

#include "firna/coach/FNPublishingServiceVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void FNMyServiceVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("我的服务");
    const auto& screen = ui::Screen::main();
    // Ends 20 above the safe area: on a screen 812 high with 34 of safe area the top is 812 - 34 -
    // 20 - 48 = 710.
    publishButton = ui::Button::create(ui::ButtonType::Custom,
        { 15, screen.height - DeviceUtils::vg_safeDistanceBottom() - 20 - 48, screen.width - 30, 48 });
    publishButton->setIdentifier("publishButton");
    publishButton->setTitle("发布服务");
    publishButton->setTitleColor(ui::Color::whiteColor());
    publishButton->setBackgroundColor(baseColor());
    publishButton->layer().cornerRadius = 24;
    publishButton->addTarget(this, &FNMyServiceVC::TouchPublish, ui::ControlEvent::TouchUpInside);
    view()->addSubview(publishButton);
}

// Each tap makes a fresh form; outside a navigation controller the tap does nothing.
void FNMyServiceVC::TouchPublish(ui::Button&)
{
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<FNPublishingServiceVC>(), true);
}
