/*
 * Shows one switch for a display record that is loaded on opening and sent back whole after a
 * change. viewDidLoad puts up the row with the switch disabled, and setStatusModel enables it once
 * a reply with status 200 has come. A change is written into the kept record first and then sent,
 * so the record follows the switch even when the server refuses the save.
 */
#include "firna/account/settings/FNPrivacySetVC.h"

#include "firna/account/settings/FNSettingRow.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/ViewToast.h"
#include "firna/net/ApiClients.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"

#include <nlohmann/json.hpp>

void FNPrivacySetVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    setTitle("隐私设置");
    view()->setBackgroundColor(colorWithHexString("#F6F6F6"));

    view()->addSubview(FNSettingRow::withSwitch("向他人展示我的勋章", "statusSw",
        ui::Rect(0, FNSettingRow::firstRowTop(), view()->bounds().width(), FNSettingRow::Height), statusSw));
    statusSw->addTarget(this, &FNPrivacySetVC::switchChange, ui::ControlEvent::ValueChanged);
    statusSw->setEnabled(false);
    getMedalShowStatus();
}

void FNPrivacySetVC::getMedalShowStatus()
{
    FNSettingRow::loadRecord(*this, api_paths::userSetGetSet, core::whileAlive(this, [](FNPrivacySetVC& self, const core::Json& data) {
        self.setStatusModel(FNMedalStatusModel::fromJson(data));
    }));
}

void FNPrivacySetVC::setStatusModel(const FNMedalStatusModel& model)
{
    statusModel = model;
    m_loaded = true;
    if (statusSw) {
        statusSw->setEnabled(true);
        statusSw->setOn(statusModel.medal != 0);
    }
}

void FNPrivacySetVC::switchChange(ui::Switch& sender)
{
    if (!m_loaded) {
        sender.setOn(statusModel.medal != 0);
        return;
    }
    statusModel.medal = sender.isOn() ? 1 : 0;
    // The callback reads the record as it stands when it runs, not as it was sent. After two quick
    // changes the reply to the first therefore leaves the switch on the second value.
    FNSettingRow::saveRecord(*this, api_paths::userSetSetSet, statusModel.toJson(), core::whileAlive(this, [](FNPrivacySetVC& screen) {
        if (screen.statusSw)
            screen.statusSw->setOn(screen.statusModel.medal != 0);
    }));
}

void FNPrivacySetVC::showToast(const std::string& text) { FNSettingRow::toast(*this, text); }
