#include "firna/assist/FNAidCenterVC.h"

#include "firna/coach/courses/FNCoachDetailsVC.h"
#include "firna/coach/talent/FNTheContentPostDetailsVC.h"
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
    demoCoachRow = ui::Button::create(ui::ButtonType::Custom, { 15, demoTalentRow->frame().maxY() + 12, W - 30, 56 });
    demoCoachRow->setIdentifier("demoCoachRow");
    demoCoachRow->setTitle("专业教练 · 雪山飞狐");
    demoCoachRow->setTitleColor(colorWithHexString("#1D253D"));
    demoCoachRow->setBackgroundColor(ui::Color::whiteColor());
    demoCoachRow->layer().cornerRadius = 10;
    demoCoachRow->addTarget(this, &FNAidCenterVC::TouchCoachRow, ui::ControlEvent::TouchUpInside);
    view()->addSubview(demoCoachRow);
}

void FNAidCenterVC::TouchCoachRow(ui::Button&)
{
    auto page = std::make_shared<FNCoachDetailsVC>();
    page->userUid = demoCoachUid;
    if (auto* navigation = navigationController())
        navigation->pushViewController(page, true);
}

void FNAidCenterVC::TouchTalentRow(ui::Button&)
{
    auto details = std::make_shared<FNTheContentPostDetailsVC>();
    details->type = 1;
    details->tmodel = demoTalentItem;
    if (auto* navigation = navigationController())
        navigation->pushViewController(details, true);
}
