/*
 * Lists the account actions and carries out two of them, the phone change and the deletion,
 * against the server. A row's tag selects the action in TouchAllButton; the popups gather the
 * input and call back into this screen, which sends the request. Refusals end in a toast on this
 * screen, while acceptance hands over to FNLogOutRoad, which ends the local sign-in. The request
 * callbacks own the screen, whereas the popup callbacks do not.
 */
#include "firna/account/mine/FNAccountSecurityVC.h"
#include "firna/common/DeviceUtils.h"

#include "firna/account/mine/FNAccountCanView.h"
#include "firna/account/mine/FNMineRow.h"
#include "firna/account/mine/FNModifyPhoneView.h"
#include "firna/account/settings/FNLogOutRoad.h"
#include "firna/account/signin/FNPasswdSetController.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/ViewToast.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

namespace {

// A text the user must read although the screen goes away with the root switch: on the key
// window, which stays.
void showLastingToast(const std::string& text)
{
    if (!text.empty())
        showLoadingMegOnKeyWindow(text, 1);
}

}

void FNAccountSecurityVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F2F5F8"));
    setTitle("账号与安全");

    const double width = view()->bounds().width();
    const double top = DeviceUtils::StatusBarHeight() + 44 + 15;
    struct Row {
        const char* caption;
        int tag;
    };
    // The tags are the link to TouchAllButton: a new row needs a case there, and the loop bound
    // has to grow with this table.
    const Row rows[] = { { "修改手机号", 1000 }, { "设置密码", 1001 }, { "注销账号", 1002 } };
    for (size_t i = 0; i < 3; ++i) {
        // Each row starts FNMineRow::Height + 10 below the one before it, so row 2 sits two such
        // steps under top.
        auto row = FNMineRow::create(rows[i].caption, rows[i].tag, top + static_cast<double>(i) * (FNMineRow::Height + 10), width);
        row->button->addTarget(this, &FNAccountSecurityVC::TouchAllButton, ui::ControlEvent::TouchUpInside);
        // phoneNum is created only here. The code after the loop uses it without a null check, so
        // the row with tag 1000 must stay in the table.
        if (rows[i].tag == 1000) {
            phoneNum = FNMineRow::valueLabel("phoneNum");
            row->setValueView(phoneNum, 140, 20);
        }
        view()->addSubview(row);
    }

    // A missing, null or empty "userPhone" leaves the label empty.
    core::Json stored = LPUserDefaults::valueWithKey("userPhone");
    // The type test has to come first, since reading a string out of a null or numeric JSON value
    // throws.
    if (stored.is_string() && !stored.get<std::string>().empty())
        phoneNum->setText(stored.get<std::string>());
}

void FNAccountSecurityVC::TouchAllButton(ui::Button& sender)
{
    switch (sender.tag()) {
    case 1000:
        // The popup may call back after this screen has gone, hence whileAlive instead of a plain
        // capture of this.
        FNModifyPhoneView::initClick(core::whileAlive(this, &FNAccountSecurityVC::changePhoneNumerWithPhone))->show();
        break;
    case 1001:
        if (auto* navigation = navigationController())
            navigation->pushViewController(std::make_shared<FNPasswdSetController>(), true);
        break;
    case 1002:
        // The typed text is ignored here because FNAccountCanView calls back only after it matched
        // the confirmation sentence.
        FNAccountCanView::initClick(core::whileAlive(this, [](FNAccountSecurityVC& self, const std::string&) { self.userAccountDelete(); }))->show();
        break;
    default:
        break;
    }
}

void FNAccountSecurityVC::changePhoneNumerWithPhone(const std::string& phone, const std::string& code)
{
    core::Json params { { "phone", phone }, { "code", code } };
    // The screen stays until the reply: an accepted change must end the sign-in even when the
    // user has left the screen meanwhile.
    auto self = std::static_pointer_cast<FNAccountSecurityVC>(shared_from_this());
    apiClients().account.userModifyPhone(params, [self, phone](bool success, const core::Json& reply) {
        core::log("user/modifyPhone: %s status %lld", success ? "answered" : "failed",
            static_cast<long long>(NetResponseEnvelope::statusOf(reply)));
        // A failed request and an answer with a status other than 200 both stop here with a toast,
        // so the sign-in and the shown number stay unchanged.
        if (!success)
            return self->showToast(FNRequestErrorModel::failureText(reply));
        if (NetResponseEnvelope::statusOf(reply) != 200)
            return self->showToast(NetResponseEnvelope::msgOf(reply));
        // The phone change's road: the label's update (queued), the notification, the toast,
        // the sign-in entry, the local clearing.
        core::RunLoop::main().post(core::whileAlive(self.get(), [phone](FNAccountSecurityVC& screen) {
            if (screen.phoneNum)
                screen.phoneNum->setText(phone);
        }));
        FNLogOutRoad::endAfterPhoneChange();
    });
}

// Reached from the confirmation sheet of the row with tag 1002; despite the request's name, this
// is the deletion and not a plain sign-out. As with the phone change, the callback owns the screen
// so that an accepted deletion is still completed after the user has left.
void FNAccountSecurityVC::userAccountDelete()
{
    auto self = std::static_pointer_cast<FNAccountSecurityVC>(shared_from_this());
    apiClients().account.userLoginOut(core::Json::object(), [self](bool success, const core::Json& reply) {
        core::log("user/loginOut: %s status %lld", success ? "answered" : "failed",
            static_cast<long long>(NetResponseEnvelope::statusOf(reply)));
        if (!success)
            return self->showToast(FNRequestErrorModel::failureText(reply));
        // The server's text comes first, whatever the status.
        const bool accepted = NetResponseEnvelope::statusOf(reply) == 200;
        if (!accepted)
            return self->showToast(NetResponseEnvelope::msgOf(reply));
        // The deletion's road: the toast, the notification, the sign-in entry, the local clearing.
        showLastingToast(NetResponseEnvelope::msgOf(reply));
        // The local clearing comes last, so whatever reacts to the event or builds the sign-in
        // entry right away runs before that step. Keep the order when adding to it.
        FNLogOutRoad::postLoginOutEvent();
        FNLogOutRoad::showSignInEntry();
        FNLogOutRoad::clearLocalSignIn();
    });
}

void FNAccountSecurityVC::showToast(const std::string& text)
{
    // An empty text shows nothing, so callers can pass a server message without checking it.
    if (!text.empty())
        showLoadingMeg(*view(), text, 1);
}
