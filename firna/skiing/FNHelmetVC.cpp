#include "firna/skiing/FNHelmetVC.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/LPUserDefaults.h"
#include "firna/common/ScreenScaling.h"
#include "firna/skiing/FNSkiingVC.h"
#include "platform/ui/NavigationController.h"

#include <nlohmann/json.hpp>

void FNHelmetVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    const double width = FNScreenWidth();
    const double size = FNScaledLength(120);
    letsGoButton = ui::Button::create(ui::ButtonType::Custom,
        ui::Rect { (width - size) / 2, view()->bounds().height() / 2 - size / 2, size, size });
    letsGoButton->setIdentifier("letsGoButton");
    letsGoButton->setTitle("开始滑雪");
    letsGoButton->setTitleColor(ui::Color::whiteColor());
    letsGoButton->setBackgroundColor(baseColor());
    letsGoButton->layer().cornerRadius = size / 2;
    letsGoButton->addTarget(this, &FNHelmetVC::TouchToLetsGoVC, ui::ControlEvent::TouchUpInside);
    view()->addSubview(letsGoButton);
}

void FNHelmetVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
    auto status = LPUserDefaults::valueWithKey("deviceConnectStatus");
    m_helmetConnected = status.is_string() && status.get<std::string>() == "1";
}

void FNHelmetVC::TouchToLetsGoVC(ui::Button&)
{
    auto screen = std::make_shared<FNSkiingVC>();
    screen->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(screen, true);
}
