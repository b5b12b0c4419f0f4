#pragma once

#include "firna/base/FNBaseViewController.h"
#include "platform/sdk/oneclick/OneClickLogin.h"

#include <string>

// The carrier one-click sign-in screen: the root of the sign-in stack whenever the one-click
// service reports a known carrier. On load it asks the service for a one-time carrier token; the
// service presents its own authorisation page over this screen, dressed by the app. From there
// the user signs in with one tap (the token goes to the app server), chooses "其它手机号登录"
// for the phone sign-in screen, or "去看看" to look around as a guest.
class FNOneClickLoginController : public FNBaseViewController {
public:
    static constexpr double kTokenTimeout = 3.0;

protected:
    void viewDidLoad() override;

private:
    // The page settings: transparent bar with "去看看", the logo, the white masked number, the
    // sign-in button "一键登录/注册", the extra button "其它手机号登录" under it, and the privacy
    // alert as a bottom card.
    oneclick::PageSettings buildPrivacyActionSheetPortraitMode();

    // Sends the sign-in request with the carrier token; its reply runs the session start
    // without the phone, and then closes the carrier's page.
    void requestLoginWithParamWithTokenWithToken(const std::string& token);
    // Closes the carrier's page without animation and pushes the phone sign-in screen (type 1).
    void otherPhoneNumberLogin();
    // Look-around mode: "lookaroundstatus" "1", then the tab shell as the root.
    void rightButtonClickEvent();

    // What the service reported, by "resultCode".
    void handleResult(const oneclick::Result& result);
};
