/*
 * Drives the carrier one-click sign-in. Loading the screen asks the service for a token and hands
 * over the settings for the page it draws on top; reports then come back through one handler that
 * chooses by result code. A token goes on to LoginSession, while a closed page or a code with no
 * branch of its own leads to the phone sign-in. The two buttons added to the service's page bypass
 * that handler and call the controller directly. The token, phone and guest roads each have to
 * close the carrier's page themselves.
 */
#include "firna/account/signin/FNOneClickLoginController.h"

#include "firna/account/signin/FNLoginVC.h"
#include "firna/account/signin/LoginSession.h"
#include "firna/base/AppRoot.h"
#include "firna/common/ColorCategory.h"
#include "firna/foundation/LPUserDefaults.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/hud/ProgressHud.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <set>

namespace {

// Reports that change nothing in the app: taps on the page (switch item, sign-in button, tick
// box, privacy alert shown, closed, agreed), agreement links (the service opens them itself) and
// the page's end.
const std::set<std::string> kIgnoredCodes = { "700001", "700002", "700003", "700004", "700006", "700007", "700008",
    "700009", "700020" };

// The page is reached through the shared service object, so a caller needs no controller to close
// it. The callback that runs after the root switch relies on this.
void closeCarrierPage(bool animated)
{
    oneclick::OneClickLogin::shared().closePage(animated);
}

}

void FNOneClickLoginController::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    auto settings = buildPrivacyActionSheetPortraitMode();
    // The handler receives page events as well as the token, so one request can call it several
    // times. whileAlive ties these calls to the life of this controller.
    oneclick::OneClickLogin::shared().requestToken(kTokenTimeout, *this, std::move(settings), core::whileAlive(this, &FNOneClickLoginController::handleResult));
}

oneclick::PageSettings FNOneClickLoginController::buildPrivacyActionSheetPortraitMode()
{
    using ui::Rect;
    using ui::Size;
    // The closures below go to the service inside the settings and run long after this method
    // returns, so they hold the controller weakly and do not keep it alive.
    std::weak_ptr<FNOneClickLoginController> weak = core::weakOf(this);
    oneclick::PageSettings settings;
    settings.portraitOnly = true;

    // The bar: transparent, no title, no back item, "去看看" at its end.
    settings.barColor = ui::Color::clear();
    settings.barTitle = "";
    settings.barTitleColor = ui::Color::whiteColor();
    settings.barTitleFont = ui::Font::system(20);
    settings.hidesBackItem = true;
    auto lookAround = ui::Button::create(ui::ButtonType::Custom);
    lookAround->setIdentifier("lookAroundButton");
    lookAround->setTitle("去看看");
    lookAround->setTitleColor(ui::Color::whiteColor());
    lookAround->titleLabel().setFont(ui::Font::system(15, ui::FontWeight::Medium));
    lookAround->addTarget(ui::ControlEvent::TouchUpInside, core::whileAlive(weak, [](FNOneClickLoginController& self, ui::Control&) {
        self.rightButtonClickEvent();
    }));
    settings.barExtraItem = lookAround;
    settings.barExtraItemFrame = [](Size, Size holder, Rect proposed) { return Rect(holder.width, 20, 100, proposed.height()); };

    settings.hidesSlogan = true;
    settings.logo = ui::Image::named("logo_login");
    // Taking off half of the 80 width centres the logo: on a screen 390 wide, x is 195 - 40 = 155.
    settings.logoFrame = [](Size screen, Size, Rect) { return Rect(screen.width / 2 - 40, 130, 80, 80); };
    settings.numberColor = ui::Color::whiteColor();
    settings.hidesSwitchButton = true;
    settings.pageBackground = ui::Image::named("Login_Bg");

    settings.signInTitle = "一键登录/注册";
    settings.signInTitleColor = ui::Color::whiteColor();
    settings.signInFont = ui::Font::system(20);
    auto signInBackground = ui::Image::named("login_backImg");
    settings.signInBackgrounds = { signInBackground, signInBackground, signInBackground };
    // Keeps the place and width the service proposes and fixes only the height.
    settings.signInFrame = [](Size, Size, Rect proposed) { return Rect(proposed.x(), proposed.y(), proposed.width(), 55); };

    // "其它手机号登录" under the sign-in button.
    auto otherNumber = std::make_shared<std::weak_ptr<ui::Button>>();
    settings.addExtraViews = [weak, otherNumber](ui::View& pageView) {
        auto button = ui::Button::create(ui::ButtonType::System);
        button->setIdentifier("otherPhoneNumberButton");
        button->setTitle("其它手机号登录");
        button->setTitleColor(ui::Color::whiteColor());
        button->titleLabel().setFont(ui::Font::system(15, ui::FontWeight::Regular));
        button->addTarget(ui::ControlEvent::TouchUpInside, core::whileAlive(weak, [](FNOneClickLoginController& self, ui::Control&) {
            self.otherPhoneNumberLogin();
        }));
        pageView.addSubview(button);
        *otherNumber = button;
    };
    settings.layoutExtraViews = [otherNumber](const oneclick::PageLayout& layout) {
        // The lock fails when layout runs before the button is made or after the page has let go
        // of it; there is nothing to place then.
        if (auto button = otherNumber->lock()) {
            const Rect& signIn = layout.signInButton;
            // Hangs from the sign-in button's final frame. With that button at y 300 and 55 high,
            // this one starts at 300 + 55 + 20 = 375.
            button->setFrame({ signIn.x(), signIn.maxY() + 20, signIn.width(), 30 });
        }
    };

    // The privacy alert: a white bottom card over a black mask at 0.3.
    auto& alert = settings.privacyAlert;
    alert.shown = true;
    alert.continuesSignIn = true;
    alert.showsCloseButton = true;
    alert.showsMask = true;
    alert.maskColor = ui::Color::black();
    alert.maskAlpha = 0.3;
    alert.backgroundColor = ui::Color::whiteColor();
    alert.alpha = 1;
    alert.cornerRadii = { 10, 0, 0, 10 };
    // The offset from the bottom equals the card's height, so the card sits flush with the lower
    // edge: in a holder 800 high it starts at 600. Change both numbers together.
    alert.frame = [](Size screen, Size holder, Rect) { return Rect(0, holder.height - 200, screen.width, 200); };
    alert.titleFont = ui::Font::system(16);
    alert.titleColor = ui::Color::black();
    alert.titleBackgroundColor = ui::Color::whiteColor();
    alert.titleFrame = [](Size, Size, Rect proposed) { return Rect(0, 20, proposed.width(), proposed.height()); };
    alert.textColors = { ui::Color::white(0.5), baseColor() };
    alert.textAlignment = ui::TextAlignment::Center;
    alert.textBackgroundColor = ui::Color::whiteColor();
    alert.textFrame = [](Size, Size, Rect proposed) { return Rect(0, proposed.y() + 10, proposed.width(), proposed.height()); };
    // Measured once, while the settings are built, because the background images need a fixed
    // size. A screen 390 wide gives 354.
    const double buttonWidth = ui::Screen::bounds().width() - 36;
    alert.buttonBackgrounds = { ui::Image::withColor(baseColor(), { buttonWidth, 50 }), ui::Image::withColor(ui::Color::white(0.5), { buttonWidth, 50 }) };
    alert.buttonTitleColors = { ui::Color::whiteColor(), baseColor() };
    alert.buttonFont = ui::Font::system(13);
    alert.buttonFrame = [](Size, Size, Rect proposed) { return Rect(proposed.x(), proposed.y() + 20, proposed.width(), proposed.height()); };
    return settings;
}

void FNOneClickLoginController::handleResult(const oneclick::Result& result)
{
    // A missing key reads as an empty string. The token branch uses this to treat an absent token
    // and an empty one alike.
    auto find = [&](const char* key) {
        auto it = result.find(key);
        return it == result.end() ? std::string() : it->second;
    };
    const std::string code = find("resultCode");
    if (code == oneclick::code::PageShown) {
        hud::ProgressHud::hideAllHUDsForView(*view(), true);
        return;
    }
    if (code == oneclick::code::TokenReady) {
        std::string token = find("token");
        // A ready report without a token ends here and does not fall through to the phone sign-in
        // below.
        if (!token.empty())
            requestLoginWithParamWithTokenWithToken(token);
        return;
    }
    if (code == oneclick::code::PageClosed) {
        // A page reported as closed counts as choosing the phone sign-in.
        otherPhoneNumberLogin();
        return;
    }
    if (code == oneclick::code::BackKept) {
        closeCarrierPage(true);
        return;
    }
    // This test has to stay ahead of the fallback. A harmless report that is missing from the set
    // would close the carrier's page and push the phone sign-in while the user is still on it.
    if (kIgnoredCodes.count(code))
        return;
    // No token, or the page could not be shown: the phone sign-in.
    hud::ProgressHud::hideAllHUDsForView(*view(), true);
    otherPhoneNumberLogin();
}

void FNOneClickLoginController::requestLoginWithParamWithTokenWithToken(const std::string& token)
{
    LoginSession::Road road;
    // The carrier's page covers this screen: refusals go on the key window, above it.
    road.failuresOnKeyWindow = true;
    // Closing waits for the new root, so this screen does not come into view in between. The
    // closure captures nothing and so does not depend on the controller still existing.
    road.afterRootSwitch = [] { closeCarrierPage(true); };
    // Phone, password and code stay empty on this road; the token alone stands for the user.
    LoginSession::requestLogin(*this, LoginSession::requestBody("", "", "", token), std::move(road));
}

void FNOneClickLoginController::otherPhoneNumberLogin()
{
    // Closed before the push and without animation, so that the new screen does not slide in
    // beneath a page still covering it.
    closeCarrierPage(false);
    auto next = std::make_shared<FNLoginVC>();
    next->type = 1;
    if (auto* navigation = navigationController())
        navigation->pushViewController(next, true);
}

void FNOneClickLoginController::rightButtonClickEvent()
{
    // Stored before the tabs are shown, so anything that reads the flag while they are being set
    // up finds it in place.
    LPUserDefaults::saveValue("1", LoginSession::kLookAroundStatus);
    if (auto* delegate = AppRoot::shared())
        delegate->showTabVc(0);
    // The new root covers the page; it is closed all the same, as the sign-in road does.
    closeCarrierPage(true);
}
