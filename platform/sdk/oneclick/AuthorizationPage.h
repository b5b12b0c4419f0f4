#pragma once

#include "platform/sdk/oneclick/PageSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace oneclick {

// The one-click service's own authorisation page, presented full screen over the app's screen
// and dressed by the app's PageSettings: a bar (back item, title, the app's extra item), the
// logo, the slogan, the masked number, the sign-in button, the switch-account button, the
// agreement row (tick box and link) at the bottom, and the privacy alert. The app's extra views
// are added to the page view and placed after the page's own elements at every layout.
//
// Its own views carry identifiers for tests and scripts: oneClickBackItem, oneClickTitle,
// oneClickLogo, oneClickSlogan, oneClickNumber, oneClickSignIn, oneClickSwitch,
// oneClickAgreementBox, oneClickAgreementLink, oneClickPrivacyMask, oneClickPrivacyAlert,
// oneClickPrivacyTitle, oneClickPrivacyLink, oneClickPrivacyAgree, oneClickPrivacyClose.
class AuthorizationPage : public ui::ViewController {
public:
    // What the page tells its service: an event to report, a sign-in (agreement given), the back item.
    struct Events {
        std::function<void(std::map<std::string, std::string> result)> report;
        std::function<void()> signIn;
        std::function<void()> back;
        std::function<void()> destroyed;
    };

    AuthorizationPage(PageSettings settings, std::string carrierName, std::string maskedNumber, Events events);
    ~AuthorizationPage() override;

    const PageSettings& settings() const { return m_settings; }
    const PageLayout& pageLayout() const { return m_layout; }
    bool isAgreementTicked() const { return m_ticked; }
    bool isPrivacyAlertShown() const { return m_alertShown; }
    // The name the page gives the carrier's terms: "《<carrier>认证服务条款》".
    std::string termsName() const;

    unsigned supportedInterfaceOrientations() const override;

    std::shared_ptr<ui::View> bar, privacyMask, privacyCard;
    std::shared_ptr<ui::ImageView> backgroundView, logoView;
    std::shared_ptr<ui::Label> titleLabel, sloganLabel, numberLabel, agreementLabel, privacyTitle;
    std::shared_ptr<ui::Button> backItem, signInButton, switchButton, agreementBox, agreementLink;
    std::shared_ptr<ui::Button> privacyLink, privacyAgree, privacyClose;

    static constexpr const char* kTermsUrl = "https://carrier.example/terms";
    static constexpr const char* kTickFirstText = "请先阅读并同意服务条款";

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void buildPage();
    void buildPrivacyAlert();
    void layoutPrivacyAlert(ui::Size screen);
    void signInTapped();
    void setPrivacyAlertShown(bool shown);
    void report(std::map<std::string, std::string> result);

    PageSettings m_settings;
    std::string m_carrier;
    std::string m_number;
    Events m_events;
    PageLayout m_layout;
    bool m_ticked = false;
    bool m_alertShown = false;
};

}
