/*
 * Shows one row with the emergency number held on the account server and lets the user replace it.
 * Building the view starts the fetch; a tap on the row opens the input sheet, whose callback sends
 * the new number, and the label changes only after a reply with status 200. In both requests a
 * failed call or another status ends in a toast and leaves the label as it was.
 */
#include "firna/account/mine/FNEmergencyContactVC.h"
#include "firna/common/DeviceUtils.h"

#include "firna/account/mine/FNMineRow.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNChangeNameView.h"
#include "firna/net/ApiClients.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

void FNEmergencyContactVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("紧急联系人");

    const double width = view()->bounds().width();
    const double top = DeviceUtils::StatusBarHeight() + 44 + 15;
    auto row = FNMineRow::create("紧急联系人电话", 1000, top, width);
    row->button->setIdentifier("setPhoneButton");
    row->button->addTarget(this, &FNEmergencyContactVC::TouchSetPhoneButton, ui::ControlEvent::TouchUpInside);
    ContactPhone = FNMineRow::valueLabel("ContactPhone");
    row->setValueView(ContactPhone, 140, 20);
    view()->addSubview(row);

    // Comes last because the reply writes to ContactPhone, which must exist by then.
    getEmergencyPhoneNumer();
}

void FNEmergencyContactVC::getEmergencyPhoneNumer()
{
    apiClients().account.userEmergencyPhone(core::Json::object(),
        core::whileAlive(this, [](FNEmergencyContactVC& self, bool success, const core::Json& reply) {
            if (!success)
                return self.showToast(FNRequestErrorModel::failureText(reply));
            if (NetResponseEnvelope::statusOf(reply) != 200)
                return self.showToast(NetResponseEnvelope::msgOf(reply));
            const core::Json& data = NetResponseEnvelope::dataOf(reply);
            // Only a non-empty string counts as a number; null, "" or any other JSON type shows
            // "去设置".
            std::string shown = data.is_string() && !data.get<std::string>().empty() ? data.get<std::string>() : "去设置";
            // The text is captured by value, so it does not depend on the reply. The second
            // whileAlive covers the screen going away between the reply and the main loop's turn.
            core::RunLoop::main().post(core::whileAlive(&self, [shown](FNEmergencyContactVC& screen) { screen.ContactPhone->setText(shown); }));
        }));
}

void FNEmergencyContactVC::TouchSetPhoneButton(ui::Button&)
{
    FNChangeNameView::initTitle("紧急联系人电话", core::whileAlive(this, &FNEmergencyContactVC::setEmergencyPhone))->show();
}

void FNEmergencyContactVC::setEmergencyPhone(const std::string& phone)
{
    core::Json params { { "phone", phone } };
    apiClients().account.userSetEmergencyPhone(params,
        core::whileAlive(this, [phone](FNEmergencyContactVC& self, bool success, const core::Json& reply) {
            if (!success)
                return self.showToast(FNRequestErrorModel::failureText(reply));
            if (NetResponseEnvelope::statusOf(reply) != 200)
                return self.showToast(NetResponseEnvelope::msgOf(reply));
            // Shows the number that was sent, not one read back from the reply.
            core::RunLoop::main().post(core::whileAlive(&self, [phone](FNEmergencyContactVC& screen) { screen.ContactPhone->setText(phone); }));
        }));
}

void FNEmergencyContactVC::showToast(const std::string& text)
{
    if (!text.empty())
        showLoadingMeg(*view(), text, 1);
}
