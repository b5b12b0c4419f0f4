/*
 * Builds the sign-in body, sends it, and turns the reply into a stored session and a new root
 * screen. requestLogin passes the reply to start, which stops at a failed request or a refused
 * sign-in before anything is stored. Past both checks, start writes the session values, sends the
 * push token and switches the root, in that order. The Road decides where refusals appear, which
 * phone is stored and what runs last.
 */
#include "firna/account/signin/LoginSession.h"

#include "firna/base/AppRoot.h"
#include "firna/common/ViewToast.h"
#include "firna/common/ZKTools.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/ViewController.h"

#include <nlohmann/json.hpp>

namespace {

void showText(ui::ViewController& screen, const std::string& text, bool onKeyWindow)
{
    // A reply without a message shows no toast at all, rather than an empty one.
    if (text.empty())
        return;
    if (onKeyWindow)
        showLoadingMegOnKeyWindow(text, 1);
    else
        showLoadingMeg(*screen.view(), text, 1);
}

}

core::Json LoginSession::requestBody(const std::string& account, const std::string& password, const std::string& code,
    const std::optional<std::string>& token)
{
    core::Json body = core::Json::object();
    body["account"] = account;
    body["password"] = password;
    body["code"] = code;
    // Without a token the key is left out of the body, not sent empty.
    if (token)
        body["token"] = *token;
    body["type"] = "app";
    return body;
}

void LoginSession::requestLogin(ui::ViewController& screen, const core::Json& body, Road road)
{
    // Nothing runs once the screen is gone.
    apiClients().account.requestLoginWithParam(body, core::whileAlive(&screen, [road = std::move(road)](ui::ViewController& self, bool success, const core::Json& reply) {
        start(self, success, reply, road);
    }));
}

bool LoginSession::start(ui::ViewController& screen, bool success, const core::Json& reply, const Road& road)
{
    if (!success) {
        showText(screen, FNRequestErrorModel::failureText(reply), road.failuresOnKeyWindow);
        return false;
    }
    // `msg` has two meanings: with another status it is text for the user, with 200 it is the
    // login token, so it must not be shown past this check.
    if (NetResponseEnvelope::statusOf(reply) != 200) {
        showText(screen, NetResponseEnvelope::msgOf(reply), road.failuresOnKeyWindow);
        return false;
    }

    showLoadingMeg(*screen.view(), kSignedInText, 1);
    // The token first: a sign-in cut short between the two writes must never leave a signed-in
    // state without its token.
    LPUserDefaults::saveValue(NetResponseEnvelope::msgOf(reply), kLoginToken);
    LPUserDefaults::saveValue("1", kLoginStatus);
    if (road.phone)
        LPUserDefaults::saveValue(*road.phone, kUserPhone);
    LPUserDefaults::saveValue("0", kLookAroundStatus);
    ZKTools::requestsetGpsTokenWithParam();

    // The root switch drops the sign-in stack, this screen with it.
    auto keep = screen.shared_from_this();
    if (auto* delegate = AppRoot::shared())
        delegate->showTabVc(0);
    // `keep` still holds the screen here, so this step may use it after the switch.
    if (road.afterRootSwitch)
        road.afterRootSwitch();
    return true;
}
