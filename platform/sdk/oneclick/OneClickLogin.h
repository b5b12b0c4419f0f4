#pragma once

#include "platform/core/Settings.h"

#include "platform/sdk/oneclick/PageSettings.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class ViewController;
}

namespace oneclick {

class AuthorizationPage;

// What the service reports: "resultCode" (six digits) and, by code, "token" (600000), "isChecked"
// ("1"/"0", taps on the sign-in button and the agreement box), "url" and "urlName" (agreement
// links).
using Result = std::map<std::string, std::string>;
using ResultHandler = std::function<void(const Result& result)>;

// The result codes of the service.
namespace code {
    inline constexpr const char* TokenReady = "600000"; // "token": the one-time carrier token
    inline constexpr const char* PageShown = "600001"; // the authorisation page is on screen
    inline constexpr const char* PageFailed = "600002"; // the page could not be shown
    inline constexpr const char* NoCarrier = "600008"; // no carrier (no SIM, no mobile data)
    inline constexpr const char* TokenFailed = "600011"; // the carrier gave no token
    inline constexpr const char* PageClosed = "700000"; // closed by its back item
    inline constexpr const char* SwitchTapped = "700001"; // the page's switch-account button
    inline constexpr const char* SignInTapped = "700002"; // the sign-in button
    inline constexpr const char* AgreementTapped = "700003"; // the agreement box
    inline constexpr const char* AgreementLink = "700004"; // an agreement link on the page
    inline constexpr const char* PrivacyAlertShown = "700006";
    inline constexpr const char* PrivacyAlertClosed = "700007";
    inline constexpr const char* PrivacyAlertAgreed = "700008"; // "同意并继续"
    inline constexpr const char* PrivacyAlertLink = "700009"; // an agreement link in the alert
    inline constexpr const char* BackKept = "700010"; // the back item, with the page kept up
    inline constexpr const char* PageDestroyed = "700020";
}

// How the stand-in behaves, for tests and the runner. By default the page shows, and signing in
// on it hands out a fresh one-time token.
struct Script {
    std::optional<std::string> failure; // the token request ends with this code, no page
    std::optional<std::string> token; // the token handed out; "" hands out none
    std::optional<std::string> signInFailure; // signing in on the page ends with this code
    bool keepsPageOnBack = false; // the back item reports 700010, the page stays
};

// Stand-in for the carrier one-click phone-number sign-in service. Without a SIM card and a
// carrier there is no carrier name, so the app falls back to its phone-number sign-in; the
// program can name a carrier for demos and tests (setCarrier), and the number the carrier knows
// for this phone (shown masked on the page).
//
// A token request presents the service's own authorisation page over the app's screen, dressed
// by the app's page settings, and reports every event to the app's handler, on the main loop:
// 600001 when the page is on screen, the taps, 600000 with the one-time token when the user
// signs in (after ticking the agreement box or agreeing in the privacy alert), 700020 when the
// page is gone. A request that cannot show a page reports one failure code and ends.
class OneClickLogin {
public:
    static OneClickLogin& shared();
    static void install(std::shared_ptr<OneClickLogin> instance);

    OneClickLogin();
    ~OneClickLogin();

    // The carrier every instance reports unless told otherwise below, read at each question:
    // its name ("" none) and the phone's number as it knows it ("" none).
    struct Carrier {
        core::TextSource name;
        core::TextSource phone;
    };
    static void setCarrier(Carrier carrier);

    // The current carrier's name; nullopt when the service reports none.
    std::optional<std::string> currentCarrierName() const;

    // Injection: reports this name (nullopt: none) instead of the carrier's.
    void setCarrierName(std::optional<std::string> name);
    void clearCarrierOverride() { m_overridden = false; }

    // The phone's number as the carrier knows it: the injected one, else the carrier's ("" none).
    std::string phoneNumber() const;
    void setPhoneNumber(std::optional<std::string> number) { m_phone = std::move(number); }
    // "139****1111": the 4th to 7th characters of an 11-character number hidden; anything else
    // comes back as "***".
    static std::string maskedNumber(const std::string& number);

    // Asks for a one-time token. On the next turn of the main loop the page is presented over
    // `presenter` (full screen, animated); while `presenter` is not yet in a window the service
    // waits, up to `timeout` seconds on the clock, then reports 600002. Without a known carrier it
    // reports 600008. One request at a time: a request while a page is up reports 600002.
    void requestToken(double timeout, ui::ViewController& presenter, PageSettings settings, ResultHandler handler);

    // Closes the page (if one is up); `completion` runs when it has gone (at once when there is
    // none).
    void closePage(bool animated, std::function<void()> completion = {});

    // --- For tests and the runner
    void setScript(Script script) { m_script = std::move(script); }
    const Script& script() const { return m_script; }
    // Reports `result` (or just the code) to the current request's handler, as the service
    // would; ignored when no request is under way.
    void report(const Result& result);
    void report(const std::string& resultCode);
    // The page while it is presented, else null.
    std::shared_ptr<AuthorizationPage> page() const;
    bool isPageShown() const { return page() != nullptr; }
    // The last token handed out ("" none yet), the time-out and the settings of the last request.
    const std::string& lastToken() const { return m_lastToken; }
    double lastTimeout() const { return m_lastTimeout; }
    int requestCount() const { return m_requests; }

private:
    struct Request;
    void present(std::shared_ptr<Request> request, std::weak_ptr<ui::ViewController> presenter, double deadline);
    void signIn(const std::shared_ptr<Request>& request);
    void back(const std::shared_ptr<Request>& request);
    static void deliver(const std::shared_ptr<Request>& request, Result result);

    bool m_overridden = false;
    std::optional<std::string> m_name;
    std::optional<std::string> m_phone;
    Script m_script;
    std::shared_ptr<Request> m_request;
    std::string m_lastToken;
    double m_lastTimeout = 0;
    int m_requests = 0;
};

}
