/*
 * Shows the user's order totals on a card and two rows that open further screens. viewDidLoad
 * builds the card with zeros, places the rows under it and then sends one request; the reply is
 * turned into a model and passed to setModel, which fills the three labels. The rows share
 * pushPlain, which does the navigation for both.
 */
#include "firna/assist/FNAidCenterMyMineVC.h"

#include "firna/assist/FNAidCenterModels.h"
#include "firna/assist/FNAssistParts.h"
#include "firna/assist/FNMyAppointmentVC.h"
#include "firna/assist/FNPreferenceSettingVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/FNMoney.h"
#include "firna/common/FNWebPage.h"
#include "firna/common/ViewToast.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetInstance.h"
#include "platform/core/ModelMapping.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/web/WebView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <sstream>

namespace {

// Sets the hide flag before the push, because the flag has to be in place when the new screen
// comes in. Without a navigation controller nothing is pushed and the screen is released.
void pushPlain(ui::ViewController& from, std::shared_ptr<ui::ViewController> screen)
{
    screen->hidesBottomBarWhenPushed = true;
    if (auto* navigation = from.navigationController())
        navigation->pushViewController(std::move(screen), true);
}

}

void FNAidCenterMyMineVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("我的");
    const double W = ui::Screen::main().width;
    const double top = DeviceUtils::StatusBarHeight() + 44 + 15;
    auto card = ui::View::create(ui::Rect(15, top, W - 30, 150));
    card->setIdentifier("countCard");
    card->setBackgroundColor(ui::Color::whiteColor());
    card->layer().cornerRadius = 10;
    view()->addSubview(card);
    // Three equal columns share the card: with W 375 the card is 345 wide and the columns start at
    // 0, 115 and 230.
    const double third = (W - 30) / 3;
    priceLabel = FNAssistLabel(*card, ui::Rect(0, 40, third, 30), "0.00", 22, "#1D253D", true, ui::TextAlignment::Center);
    priceLabel->setIdentifier("priceLabel");
    FNAssistLabel(*card, ui::Rect(0, 80, third, 20), "订单金额(元)", 13, "#787C8B", false, ui::TextAlignment::Center);
    allCourseLabel = FNAssistLabel(*card, ui::Rect(third, 40, third, 30), "0", 22, "#1D253D", true, ui::TextAlignment::Center);
    allCourseLabel->setIdentifier("allCourseLabel");
    FNAssistLabel(*card, ui::Rect(third, 80, third, 20), "全部课程", 13, "#787C8B", false, ui::TextAlignment::Center);
    currentCourseLabel = FNAssistLabel(*card, ui::Rect(2 * third, 40, third, 30), "0", 22, "#1D253D", true, ui::TextAlignment::Center);
    currentCourseLabel->setIdentifier("currentCourseLabel");
    FNAssistLabel(*card, ui::Rect(2 * third, 80, third, 20), "当前课程", 13, "#787C8B", false, ui::TextAlignment::Center);

    // Each row is placed from the bottom edge of what stands above it, so a change to the card's
    // height moves both rows along.
    auto preference = FNAssistRow(*view(), ui::Rect(15, card->frame().maxY() + 15, W - 30, 56), "偏好设置", "preferenceRow");
    preference->addTarget(this, &FNAidCenterMyMineVC::TouchToPreferenceSetting, ui::ControlEvent::TouchUpInside);
    auto appointments = FNAssistRow(*view(), ui::Rect(15, preference->frame().maxY() + 12, W - 30, 56), "我的预约", "appointmentRow");
    appointments->addTarget(this, &FNAidCenterMyMineVC::TouchToMyAppointment, ui::ControlEvent::TouchUpInside);
    // Asked last, because setModel writes into the labels created above.
    getCountUserOrderInfo();
}

void FNAidCenterMyMineVC::getCountUserOrderInfo()
{
    apiClients().coach.serveOrderCountUserOrder(core::Json::object(),
        core::whileAlive(this, [](FNAidCenterMyMineVC& self, bool success, const core::Json& reply) {
            // When toastRequestProblem reports a problem the model is not touched, and the labels
            // keep the zeros they were built with.
            if (!self.toastRequestProblem(success, reply))
                self.setModel(FNCountOrderModel::fromJson(core::member(reply, "data")));
        }));
}

// The amount is in fen and goes through FNPriceFieldText for display; the two counts are printed
// as they are.
void FNAidCenterMyMineVC::setModel(const FNCountOrderModel& counts)
{
    model = counts;
    priceLabel->setText(FNPriceFieldText(counts.amount));
    allCourseLabel->setText(std::to_string(counts.courseTotal));
    currentCourseLabel->setText(std::to_string(counts.dayTotal));
}

void FNAidCenterMyMineVC::TouchToPreferenceSetting(ui::Button&) { pushPlain(*this, std::make_shared<FNPreferenceSettingVC>()); }

void FNAidCenterMyMineVC::TouchToMyAppointment(ui::Button&) { pushPlain(*this, std::make_shared<FNMyAppointmentVC>()); }
