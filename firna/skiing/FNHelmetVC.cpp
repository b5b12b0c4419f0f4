#include "firna/skiing/FNHelmetVC.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/LPUserDefaults.h"
#include "platform/core/Json.h"
#include "firna/common/ScreenScaling.h"
#include "firna/skiing/FNMileageDiaryVC.h"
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

    diaryButton = ui::Button::create(ui::ButtonType::Custom,
        ui::Rect { (width - FNScaledLength(160)) / 2, letsGoButton->frame().maxY() + FNScaledLength(30), FNScaledLength(160), FNScaledLength(40) });
    diaryButton->setIdentifier("diaryButton");
    diaryButton->setTitle("里程日记");
    diaryButton->setTitleColor(colorWithHexString("#1D253D"));
    diaryButton->setBackgroundColor(ui::Color::whiteColor());
    diaryButton->layer().cornerRadius = FNScaledLength(20);
    diaryButton->addTarget(this, &FNHelmetVC::TouchToMileageDiary, ui::ControlEvent::TouchUpInside);
    view()->addSubview(diaryButton);
}

void FNHelmetVC::TouchToMileageDiary(ui::Button&)
{
    if (!core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return showLoginAlertView();
    auto diary = std::make_shared<FNMileageDiaryVC>();
    diary->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(diary, true);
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
