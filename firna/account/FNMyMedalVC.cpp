/*
 * Shows the switch for displaying medals and keeps it in step with a settings record on the
 * server. viewDidLoad builds the switch and loads the record into statusModel; switchChange edits
 * that record and sends it back in full. The switch can be touched before the record has arrived,
 * so statusModel being empty is a normal state. The settings replies reach the screen through a
 * weak pointer and do nothing once it is gone.
 */
#include "firna/account/FNMyMedalVC.h"

#include "firna/common/ViewToast.h"
#include "platform/core/Log.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetApiManager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"

#include <nlohmann/json.hpp>

void FNMyMedalVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("我的勋章");

    // The caption takes 66 points, then comes a gap of 3, and the 51-point switch ends exactly at
    // the holder's width of 120.
    auto holder = ui::View::create(ui::Rect(0, 0, 120, 31));
    auto caption = ui::Label::create(ui::Rect(0, 0, 66, 31));
    caption->setText("对外展示");
    caption->setFont(ui::Font::system(14));
    holder->addSubview(caption);
    showSwitch = ui::Switch::create(ui::Rect(69, 0, 51, 31));
    showSwitch->setIdentifier("showSwitch");
    showSwitch->addTarget(this, &FNMyMedalVC::switchChange, ui::ControlEvent::ValueChanged);
    holder->addSubview(showSwitch);
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(holder));

    std::weak_ptr<FNMyMedalVC> weak = weakSelf(this);
    NetApiManager::commonReuqestWithUrl("userMedal/list", core::Json::object(), NetRequestTypePOST, true, [](bool success, const core::Json& reply) {
        core::log("userMedal/list: %s status %lld", success ? "answered" : "failed", static_cast<long long>(NetResponseEnvelope::statusOf(reply)));
    });
    NetApiManager::commonReuqestWithUrl("userSet/getSet", core::Json::object(), NetRequestTypePOST, true, [weak](bool success, const core::Json& reply) {
        auto self = weak.lock();
        if (!self)
            return;
        // A failed request and an answered one with a status other than 200 are told apart,
        // because their texts come from different places: the error model and the reply's own
        // message.
        if (!success)
            return self->showToast(FNRequestErrorModel::failureText(reply));
        if (NetResponseEnvelope::statusOf(reply) != 200)
            return self->showToast(NetResponseEnvelope::msgOf(reply));
        const core::Json& data = NetResponseEnvelope::dataOf(reply);
        // Data that is no object leaves statusModel empty, so later touches of the switch are
        // still turned back.
        if (!data.is_object())
            return;
        self->statusModel = FNMedalStatusModel::fromJson(data);
        self->showSwitch->setOn(self->statusModel->medal != 0);
    });
}

void FNMyMedalVC::switchChange(ui::Switch& sender)
{
    // Settings are saved whole: without a loaded record there is nothing to save.
    if (!statusModel) {
        // The switch has already moved when this runs, so negating its state puts it back where it
        // was.
        sender.setOn(!sender.isOn());
        return;
    }
    // The other fields stay as loaded, which is why the record is edited in place and not built
    // anew.
    statusModel->medal = sender.isOn() ? 1 : 0;
    std::weak_ptr<FNMyMedalVC> weak = weakSelf(this);
    NetApiManager::commonReuqestWithUrl("userSet/setSet", statusModel->toJson(), NetRequestTypePOST, true, [weak](bool success, const core::Json& reply) {
        auto self = weak.lock();
        if (!self)
            return;
        if (!success)
            return self->showToast(FNRequestErrorModel::failureText(reply));
        self->showToast(NetResponseEnvelope::msgOf(reply));
        // Reads the record as it is now, not as it was sent, so a second change made while waiting
        // is what the switch shows.
        if (NetResponseEnvelope::statusOf(reply) == 200 && self->statusModel)
            self->showSwitch->setOn(self->statusModel->medal != 0);
    });
}

void FNMyMedalVC::showToast(const std::string& text)
{
    if (!text.empty())
        showLoadingMeg(*view(), text, 1);
}
