#pragma once

#include "platform/core/Json.h"

#include <functional>
#include <optional>
#include <string>

namespace ui {
class ViewController;
}

// The sign-in request that every sign-in road sends ("login/oauth/login") and the session start
// that every successful sign-in runs, on the password and SMS-code screens, the registration and
// forgotten-password screen and the one-click screen.
//
// Session start, on the reply:
//   1. failure: the error object's `message` as a 1-second toast; nothing is stored;
//   2. `status` other than 200: `msg` as a 1-second toast; nothing is stored;
//   3. `status` 200, in this order: the toast "登入成功" on the sign-in screen; "LoginStatus" "1";
//      "LoginToken" the reply's `msg`; "userPhone" the phone used (not on the one-click road);
//      "lookaroundstatus" "0"; the push token upload (after the token is stored, so it carries
//      it); a new tab shell as the root; then the road's own last step (the one-click road closes
//      the carrier's page).
// Nothing of the reply (it carries the login token) and nothing of the request is logged.
class LoginSession {
public:
    static constexpr const char* kLoginStatus = "LoginStatus";
    static constexpr const char* kLoginToken = "LoginToken";
    static constexpr const char* kUserPhone = "userPhone";
    static constexpr const char* kLookAroundStatus = "lookaroundstatus";
    static constexpr const char* kSignedInText = "登入成功";

    // What differs between the roads.
    struct Road {
        // Stored as "userPhone"; nullopt leaves the stored phone as it is (one-click).
        std::optional<std::string> phone;
        // Refusals and failures are shown on the key window rather than on the screen (the
        // one-click road: the carrier's page covers the screen).
        bool failuresOnKeyWindow = false;
        // Runs after the root switch.
        std::function<void()> afterRootSwitch;
    };

    // The flat body of texts: {account, password, code, type "app"} and, on the one-click road,
    // `token`.
    static core::Json requestBody(const std::string& account, const std::string& password, const std::string& code,
        const std::optional<std::string>& token = std::nullopt);

    // Sends the sign-in request (with the loading indicator) and runs start() on its reply, as long
    // as `screen` still exists.
    static void requestLogin(ui::ViewController& screen, const core::Json& body, Road road);

    // The session start on a reply. Returns true when the user is signed in.
    static bool start(ui::ViewController& screen, bool success, const core::Json& reply, const Road& road);
};
