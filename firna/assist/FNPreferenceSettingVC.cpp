/*
 * Builds a screen of two switch cards and keeps them in step with the server. viewDidLoad makes
 * both switches, which the later steps rely on; getSwitchStatus then sets them from the reply at
 * each appearance. User changes run through switchChange or courseSwitchStatusChangeEvent into
 * sendToggle, which carries the switch's earlier position so that a failure can restore it.
 * Turning the subscription on sends no toggle from here and pushes another screen instead.
 */
#include "firna/assist/FNPreferenceSettingVC.h"

#include "firna/assist/FNAidCenterModels.h"
#include "firna/assist/FNAssistParts.h"
#include "firna/assist/FNMyAppointmentVC.h"
#include "firna/assist/FNSubscriptionDescriptionVC.h"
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

void FNPreferenceSettingVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F2F5F8"));
    setTitle("偏好设置");
    const double W = ui::Screen::main().width;
    double y = DeviceUtils::StatusBarHeight() + 44 + 15;
    // Adds one card and returns its switch. It captures y by reference and moves it down 84 per
    // call, so the order of the calls is the order on screen: with a status bar of 44 the first
    // card stands at 103 and the second at 187.
    auto row = [&](const std::string& title, const std::string& detail, const std::string& identifier) {
        auto card = ui::View::create(ui::Rect(15, y, W - 30, 72));
        card->setBackgroundColor(ui::Color::whiteColor());
        card->layer().cornerRadius = 10;
        view()->addSubview(card);
        auto name = ui::Label::create(ui::Rect(20, 14, W - 130, 22));
        name->setText(title);
        name->setFont(ui::Font::system(16, ui::FontWeight::Medium));
        name->setTextColor(colorWithHexString("#1D253D"));
        card->addSubview(name);
        auto note = ui::Label::create(ui::Rect(20, 38, W - 130, 18));
        note->setText(detail);
        note->setFont(ui::Font::system(12));
        note->setTextColor(colorWithHexString("#787C8B"));
        card->addSubview(note);
        // On a screen 375 wide the card is 345 wide and the switch starts at 274, which leaves 20
        // to the card's edge and 9 after the labels, which end at 265.
        auto toggle = ui::Switch::create(ui::Rect(W - 30 - 20 - 51, (72 - 31) / 2, 51, 31));
        toggle->setIdentifier(identifier);
        toggle->onTintColor = baseColor();
        card->addSubview(toggle);
        y += 72 + 12;
        return toggle;
    };
    SubscriptionSwitch = row("订阅模式", "开启后可接收匹配的教练与达人服务", "SubscriptionSwitch");
    courseSwitch = row("课程提醒", "开启后接收课程相关的通知", "courseSwitch");
    SubscriptionSwitch->addTarget(this, &FNPreferenceSettingVC::switchChange, ui::ControlEvent::ValueChanged);
    courseSwitch->addTarget(this, &FNPreferenceSettingVC::courseSwitchStatusChangeEvent, ui::ControlEvent::ValueChanged);
}

void FNPreferenceSettingVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    getSwitchStatus();
}

void FNPreferenceSettingVC::getSwitchStatus()
{
    apiClients().coach.userGetUserGpsData(core::Json::object(),
        core::whileAlive(this, [](FNPreferenceSettingVC& self, bool success, const core::Json& reply) {
            // A problem reply leaves both switches and the model as they were.
            if (self.toastRequestProblem(success, reply))
                return;
            self.model = FNCoachPreferSetModel::fromJson(core::member(reply, "data"));
            self.SubscriptionSwitch->setOn(self.model.subscribe != 0);
            self.courseSwitch->setOn(self.model.course != 0);
        }));
}

void FNPreferenceSettingVC::switchChange(ui::Switch& sender)
{
    if (!sender.isOn()) {
        subscriptionValueChangedEvent();
        return;
    }
    // Subscribing needs the user's agreement first; the switch shows the server's state again
    // when this screen is back.
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<FNSubscriptionDescriptionVC>(), true);
}

// Reached from switchChange when the switch has just gone off, so the earlier position is on.
void FNPreferenceSettingVC::subscriptionValueChangedEvent() { sendToggle(1, *SubscriptionSwitch, true); }

// The switch has already moved when this runs, so the position to go back to is the opposite of
// isOn().
void FNPreferenceSettingVC::courseSwitchStatusChangeEvent(ui::Switch& sender) { sendToggle(2, sender, !sender.isOn()); }

void FNPreferenceSettingVC::sendToggle(int64_t type, ui::Switch& toggled, bool before)
{
    // Held weakly, so a pending request doesn't keep the switch alive.
    std::weak_ptr<ui::Switch> weakSwitch = std::static_pointer_cast<ui::Switch>(toggled.shared_from_this());
    apiClients().coach.userSetUserGpsStatus(core::Json { { "type", type } },
        core::whileAlive(this, [weakSwitch, before](FNPreferenceSettingVC& self, bool success, const core::Json& reply) {
            if (!self.toastRequestProblem(success, reply))
                return;
            // The reset is posted to the main run loop instead of being done inside this reply
            // handler.
            core::RunLoop::main().post(core::whileAlive(weakSwitch, [before](ui::Switch& toggle) { toggle.setOn(before); }));
        }));
}
