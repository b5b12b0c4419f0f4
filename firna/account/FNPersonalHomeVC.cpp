/*
 * Shows the user's name above the header with the list buttons. viewDidLoad builds both, starts
 * listening for profile changes, and then runs the first load; a change notice sets `page` back to
 * 1 and loads again. Each reply that succeeds with status 200 ends in nameLabel, so the label must
 * exist before loadData is called.
 */
#include "firna/account/FNPersonalHomeVC.h"
#include "firna/common/DeviceUtils.h"

#include "firna/common/ViewToast.h"
#include "platform/core/Log.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetApiManager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

void FNPersonalHomeVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("个人主页");
    nameLabel = ui::Label::create(ui::Rect(20, DeviceUtils::StatusBarHeight() + 64, view()->bounds().width() - 40, 24));
    nameLabel->setIdentifier("nameLabel");
    nameLabel->setFont(ui::Font::boldSystem(17));
    view()->addSubview(nameLabel);
    // The header hangs from the label's lower edge, so the label has to be framed first: status
    // bar + 64 + 24 + 10 puts the header at status bar + 98.
    headView = std::make_shared<FNPersonHemoHeadView>(ui::Rect(0, nameLabel->frame().maxY() + 10, view()->bounds().width(), 60));
    headView->setIdentifier("headView");
    view()->addSubview(headView);

    std::weak_ptr<FNPersonalHomeVC> weak = weakSelf(this);
    // The observer captures a weak pointer, so the registration, whose token the screen itself
    // holds, does not keep the screen alive.
    m_changed = core::NotificationCenter::defaultCenter().addObserver("personInfoChangedSuccess", [weak](const core::Notification&) {
        if (auto self = weak.lock()) {
            self->page = 1;
            self->loadData();
        }
    });
    loadData();
}

void FNPersonalHomeVC::loadData()
{
    std::weak_ptr<FNPersonalHomeVC> weak = weakSelf(this);
    // The first load sends page 1, size 20 and an empty object as data.
    core::Json params { { "page", page }, { "size", 20 }, { "data", core::Json::object() } };
    NetApiManager::commonReuqestWithUrl("user/getUserInfo", params, NetRequestTypePOST, true, [weak](bool success, const core::Json& reply) {
        auto self = weak.lock();
        if (!self)
            return;
        // The failure text comes from the error model, while a refusal with another status carries
        // its message in the reply. Both paths return early, so a name already on the screen
        // stays.
        if (!success) {
            std::string text = FNRequestErrorModel::failureText(reply);
            if (!text.empty())
                showLoadingMeg(*self->view(), text, 1);
            return;
        }
        if (NetResponseEnvelope::statusOf(reply) != 200) {
            std::string text = NetResponseEnvelope::msgOf(reply);
            if (!text.empty())
                showLoadingMeg(*self->view(), text, 1);
            return;
        }
        const core::Json& data = NetResponseEnvelope::dataOf(reply);
        self->nameLabel->setText(core::textAt(data, "name"));
    });
}
