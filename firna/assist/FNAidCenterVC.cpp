#include "firna/assist/FNAidCenterVC.h"

#include "firna/coach/FNTheContentPostDetailsVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void FNAidCenterVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("助滑");
    // The demo server's talent post 301 by 冰雪奇缘, as a talent list item.
    demoTalentItem = FNCoachTalentInfoModel::fromJson(core::Json { { "id", 301 }, { "userUid", "10003" }, { "userName", "冰雪奇缘" },
        { "userUrl", "" }, { "sex", "2" }, { "title", "周末崇礼陪滑" }, { "type", "1,3" }, { "typeTime", "2" }, { "startTime", "2027-01-09" },
        { "endTime", "2027-01-10" }, { "snowResortsId", "3,4" } });
    const double W = ui::Screen::main().width;
    demoTalentRow = ui::Button::create(ui::ButtonType::Custom, { 15, DeviceUtils::StatusBarHeight() + 44 + 20, W - 30, 56 });
    demoTalentRow->setIdentifier("demoTalentRow");
    demoTalentRow->setTitle("达人服务 · " + demoTalentItem.userName + " · " + demoTalentItem.title);
    demoTalentRow->setTitleColor(colorWithHexString("#1D253D"));
    demoTalentRow->setBackgroundColor(ui::Color::whiteColor());
    demoTalentRow->layer().cornerRadius = 10;
    demoTalentRow->addTarget(this, &FNAidCenterVC::TouchTalentRow, ui::ControlEvent::TouchUpInside);
    view()->addSubview(demoTalentRow);
}

void FNAidCenterVC::TouchTalentRow(ui::Button&)
{
    auto details = std::make_shared<FNTheContentPostDetailsVC>();
    details->type = 1;
    details->tmodel = demoTalentItem;
    if (auto* navigation = navigationController())
        navigation->pushViewController(details, true);
}
