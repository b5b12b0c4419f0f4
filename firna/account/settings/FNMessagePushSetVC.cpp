/*
 * Shows six notification switches backed by one server record. They stay disabled until the load
 * reaches setModel, which keeps the record, enables them and draws their states. After that a
 * flipped switch changes its field in `model`, and the whole record is saved.
 */
#include "firna/account/settings/FNMessagePushSetVC.h"

#include "firna/account/settings/FNSettingRow.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/ViewToast.h"
#include "firna/net/ApiClients.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"

#include <nlohmann/json.hpp>

void FNMessagePushSetVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("消息推送设置");
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F6F6F6"));

    struct Row {
        const char* caption;
        const char* identifier;
        std::shared_ptr<ui::Switch>* sw;
    };
    // Each entry holds the address of a switch member, which withSwitch fills; the handler later
    // tells the switches apart by these members.
    const Row rows[] = {
        { "点赞通知", "likeSw", &likeSw },
        { "评论通知", "commentSw", &commentSw },
        { "系统通知", "notificateSw", &notificateSw },
        { "好友通知", "friendsSw", &friendsSw },
        { "关注通知", "concernSw", &concernSw },
        { "私信通知", "letterSw", &letterSw },
    };
    double top = FNSettingRow::firstRowTop();
    const double width = view()->bounds().width();
    for (const Row& row : rows) {
        view()->addSubview(FNSettingRow::withSwitch(row.caption, row.identifier, ui::Rect(0, top, width, FNSettingRow::Height), *row.sw));
        (*row.sw)->addTarget(this, &FNMessagePushSetVC::switchStatusChangedEvent, ui::ControlEvent::ValueChanged);
        top += FNSettingRow::Height + 1;
    }
    // A save sends all six fields, so a change made before the load would overwrite the other five
    // with defaults.
    setSwitchesEnabled(false);
    getNotificationStatus();
}

void FNMessagePushSetVC::setSwitchesEnabled(bool enabled)
{
    // The null check lets this run before the switches have been made.
    for (auto* sw : { &likeSw, &commentSw, &notificateSw, &friendsSw, &concernSw, &letterSw })
        if (*sw)
            (*sw)->setEnabled(enabled);
}

void FNMessagePushSetVC::getNotificationStatus()
{
    FNSettingRow::loadRecord(*this, api_paths::userGetSwitch, core::whileAlive(this, [](FNMessagePushSetVC& self, const core::Json& data) {
        self.setModel(FNNotificateStatusModel::fromJson(data));
    }));
}

void FNMessagePushSetVC::setModel(const FNNotificateStatusModel& newModel)
{
    model = newModel;
    m_loaded = true;
    setSwitchesEnabled(true);
    updateUI();
}

void FNMessagePushSetVC::updateUI()
{
    // The six switches are made together, so one check stands for all of them.
    if (!likeSw)
        return;
    // Any value but 0 counts as on, while the handler writes back just 0 or 1.
    likeSw->setOn(model.thumbs != 0);
    commentSw->setOn(model.comments != 0);
    notificateSw->setOn(model.notice != 0);
    friendsSw->setOn(model.friends != 0);
    concernSw->setOn(model.concern != 0);
    letterSw->setOn(model.privates != 0);
}

void FNMessagePushSetVC::switchStatusChangedEvent(ui::Switch& sender)
{
    if (!m_loaded) {
        // Nothing to change yet: the switch goes back to what the (empty) record says.
        updateUI();
        return;
    }
    // With likes and comments both on, switching likes off makes `thumbs` 0 and leaves `comments`
    // at 1, and both are sent.
    const int64_t value = sender.isOn() ? 1 : 0;
    if (&sender == likeSw.get())
        model.thumbs = value;
    else if (&sender == commentSw.get())
        model.comments = value;
    else if (&sender == notificateSw.get())
        model.notice = value;
    else if (&sender == friendsSw.get())
        model.friends = value;
    else if (&sender == concernSw.get())
        model.concern = value;
    else if (&sender == letterSw.get())
        model.privates = value;

    // A refused change is not undone: the switch and the record keep the new value.
    FNSettingRow::saveRecord(*this, api_paths::userSetSwitch, model.toJson(), core::whileAlive(this, &FNMessagePushSetVC::updateUI));
}

void FNMessagePushSetVC::showToast(const std::string& text) { FNSettingRow::toast(*this, text); }
