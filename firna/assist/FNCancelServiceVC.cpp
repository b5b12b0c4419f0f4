/*
 * Lets the user write a reason and cancel an order. The button leads to cancelButtonClickEvent,
 * which sends the order id with the typed text; an accepted reply goes on to FNFinishOrderScreen,
 * which leaves the screen and tells the listeners. The caller has to set itemId before the button
 * can be used.
 */
#include "firna/assist/FNCancelServiceVC.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/TextViewExtension.h"
#include "firna/net/ApiClients.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"

#include <nlohmann/json.hpp>

void FNFinishOrderScreen(ui::ViewController& screen)
{
    // Only the pop depends on a navigation controller; the notification goes out either way, so a
    // list that listens still hears of the change.
    if (auto* navigation = screen.navigationController())
        navigation->popViewController(true);
    core::NotificationCenter::defaultCenter().post(kFNCancelServiceCancelledSuccess);
}

void FNCancelServiceVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("取消服务");
    // The base class's background layer may be absent, hence the check; it is hidden so that the
    // plain colour set next shows.
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F2F5F8"));
    const double W = FNScreenWidth(), top = DeviceUtils::StatusBarHeight() + 44;
    textView = ui::TextView::create(ui::Rect(15, top + 20, W - 30, 180));
    textView->setIdentifier("cancelReason");
    textView->setBackgroundColor(ui::Color::whiteColor());
    textView->layer().cornerRadius = 10;
    setFont(*textView, ui::Font::system(15));
    setPlaceholderStr(*textView, "请填写取消服务的原因，并且建议您先与教练取得电话联系");
    setPlaceholderColor(*textView, colorWithHexString("#787C8B"));
    setMaximumLimit(*textView, 200);
    setCharacterLengthPrompt(*textView, true);
    view()->addSubview(textView);
    confirmButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(40, top + 240, W - 80, 44));
    confirmButton->setIdentifier("confirmCancelButton");
    confirmButton->setTitle("确认取消");
    confirmButton->setTitleColor(ui::Color::whiteColor());
    confirmButton->setBackgroundColor(baseColor());
    confirmButton->layer().cornerRadius = 22;
    confirmButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { cancelButtonClickEvent(); });
    view()->addSubview(confirmButton);
}

void FNCancelServiceVC::cancelButtonClickEvent()
{
    // The text is read at the moment of the tap and sent as it stands, also when it is empty.
    const core::Json body { { "id", itemId }, { "cancelInfo", textView->text() } };
    apiClients().coach.serveOrderCancel(body,
        core::whileAlive(this, [](FNCancelServiceVC& self, bool success, const core::Json& reply) {
            // On a problem the screen stays open with its text, so the user can try again.
            if (!self.toastRequestProblem(success, reply))
                FNFinishOrderScreen(self);
        }));
}
