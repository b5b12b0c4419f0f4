/*
 * Builds the sign-in screen in code and runs it in two modes, by SMS code or by password. The
 * selected state of ToPasswordLogin is the one record of the mode: isPasswordMode reads it, a tap
 * flips it, and applyMode brings the texts, the password row and the button's offset in line.
 * ToouchSave checks the input, then either pushes the code screen with the number or goes on to
 * requestLoginWithParam. The field `type` has to be set before the view loads, because the back
 * button's visibility is decided there.
 */
#include "firna/account/signin/FNLoginVC.h"
#include "firna/common/DeviceUtils.h"

#include "firna/account/signin/FNRegisterAccountVC.h"
#include "firna/account/signin/FNVerificationCodeVC.h"
#include "firna/account/signin/LoginSession.h"
#include "firna/account/signin/TextFieldLengthLimit.h"
#include "firna/base/AppRoot.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/StringCategory.h"
#include "firna/common/TextFieldForbiddenSelect.h"
#include "firna/common/ViewToast.h"
#include "platform/core/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pin.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace {

const double kSide = 30;
const double kRowHeight = 50;

// The 1-high line sits on the row's bottom edge, so whatever is put into a row is pinned with a
// bottom of 1 to leave the line uncovered.
std::shared_ptr<ui::View> makeRow(const std::string& identifier)
{
    auto row = ui::View::create();
    row->setIdentifier(identifier);
    auto line = ui::View::create();
    line->setBackgroundColor(ui::Color::white(1, 0.5));
    row->addSubview(line);
    ui::pin(*line, ui::Pin().left(0).right(0).bottom(0).height(1));
    return row;
}

std::shared_ptr<ui::TextField> makeLoginField(const std::string& identifier, const std::string& placeholder)
{
    auto field = ui::TextField::create();
    field->setIdentifier(identifier);
    // The placeholder carries its own white, separate from the colour of the typed text set below.
    field->setAttributedPlaceholder(ui::AttributedString(placeholder, std::nullopt, ui::Color::whiteColor()));
    field->textColor = ui::Color::whiteColor();
    field->setFont(ui::Font::system(16));
    return field;
}

std::shared_ptr<ui::Button> makeLink(const std::string& identifier, const std::string& title)
{
    auto button = ui::Button::create(ui::ButtonType::Custom);
    button->setIdentifier(identifier);
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->titleLabel().setFont(ui::Font::system(14));
    return button;
}

}

void FNLoginVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    installForbiddenSelect();
    // Makes the controls that the rest of this method uses, so it has to come before them.
    // applyMode runs last and gives the sign-in button its place, which buildLayout leaves open.
    buildLayout();
    phoneTF->setAttributedPlaceholder(ui::AttributedString("请输入手机号", std::nullopt, ui::Color::whiteColor()));
    PassWordTF->setAttributedPlaceholder(ui::AttributedString("请输入密码", std::nullopt, ui::Color::whiteColor()));
    phoneTF->addTarget(this, &FNLoginVC::textFieldChanged, ui::ControlEvent::EditingChanged);
    PassWordTF->addTarget(this, &FNLoginVC::textFieldChanged, ui::ControlEvent::EditingChanged);
    backButton->setHidden(type != 1);
    applyMode();
}

// The screen's layout: the background picture, the back button, the mode title, the phone row
// (area code and number), the password row, the sign-in button and the links below it.
void FNLoginVC::buildLayout()
{
    auto& root = *view();
    root.setBackgroundColor(colorWithHexString("#1D253D"));
    auto background = ui::ImageView::create(ui::Image::named("Login_Bg"));
    background->setIdentifier("loginBackground");
    background->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Added before the controls, so the picture lies behind them.
    root.addSubview(background);
    ui::pin(*background, ui::Pin().left(0).right(0).top(0).bottom(0));

    const double top = DeviceUtils::StatusBarHeight();

    backButton = ui::Button::create(ui::ButtonType::Custom);
    backButton->setIdentifier("backButton");
    backButton->setImage(ui::Image::named("BackBttonImage"));
    backButton->addTarget(this, &FNLoginVC::backButtonClickEvent, ui::ControlEvent::TouchUpInside);
    root.addSubview(backButton);
    ui::pin(*backButton, ui::Pin().left(10).top(top).width(44).height(44));

    descLabel = ui::Label::create();
    descLabel->setIdentifier("descLabel");
    descLabel->setFont(ui::Font::system(24, ui::FontWeight::Medium));
    descLabel->setTextColor(ui::Color::whiteColor());
    root.addSubview(descLabel);
    // With a status bar of 44 the title spans 144 to 178, which puts the phone row at 208 to 258
    // and the password row at 278 to 328.
    ui::pin(*descLabel, ui::Pin().left(kSide).right(kSide).top(top + 100).height(34));

    phoneView = makeRow("phoneView");
    root.addSubview(phoneView);
    ui::pin(*phoneView, ui::Pin().left(kSide).right(kSide).height(kRowHeight).below(descLabel, 30));

    areaCodeBtn = makeLink("areaCodeBtn", "+86");
    // makeLink sets size 14; 16 matches the number typed beside it.
    areaCodeBtn->titleLabel().setFont(ui::Font::system(16));
    phoneView->addSubview(areaCodeBtn);
    ui::pin(*areaCodeBtn, ui::Pin().left(0).top(0).bottom(1).width(50));

    phoneTF = makeLoginField("phoneTF", "请输入手机号");
    phoneTF->keyboardType = ui::KeyboardType::NumberPad;
    phoneView->addSubview(phoneTF);
    // 60 is the area code's width of 50 plus a gap of 10.
    ui::pin(*phoneTF, ui::Pin().left(60).right(0).top(0).bottom(1));

    passwordView = makeRow("passwordView");
    root.addSubview(passwordView);
    ui::pin(*passwordView, ui::Pin().left(kSide).right(kSide).height(kRowHeight).below(phoneView, 20));

    PassWordTF = makeLoginField("PassWordTF", "请输入密码");
    PassWordTF->secureTextEntry = true;
    passwordView->addSubview(PassWordTF);
    ui::pin(*PassWordTF, ui::Pin().left(0).right(0).top(0).bottom(1));

    LoginBtn = ui::Button::create(ui::ButtonType::Custom);
    LoginBtn->setIdentifier("LoginBtn");
    LoginBtn->setTitle("登录");
    LoginBtn->setTitleColor(ui::Color::whiteColor());
    LoginBtn->titleLabel().setFont(ui::Font::system(18, ui::FontWeight::Medium));
    LoginBtn->setBackgroundColor(baseColor());
    LoginBtn->layer().cornerRadius = 24;
    LoginBtn->addTarget(this, &FNLoginVC::ToouchSave, ui::ControlEvent::TouchUpInside);
    // Not pinned here, since its offset depends on the mode. The links below are pinned relative
    // to it and so move with it.
    root.addSubview(LoginBtn);

    ToPasswordLogin = makeLink("ToPasswordLogin", "密码登录");
    ToPasswordLogin->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Left;
    ToPasswordLogin->addTarget(this, &FNLoginVC::ToouchToPasswordLogin, ui::ControlEvent::TouchUpInside);
    root.addSubview(ToPasswordLogin);
    ui::pin(*ToPasswordLogin, ui::Pin().left(kSide).width(100).height(30).below(LoginBtn, 16));

    registerButton = makeLink("registerButton", "注册账号");
    registerButton->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Right;
    registerButton->addTarget(this, &FNLoginVC::ToouchUserRegister, ui::ControlEvent::TouchUpInside);
    root.addSubview(registerButton);
    ui::pin(*registerButton, ui::Pin().right(kSide).width(100).height(30).below(LoginBtn, 16));

    forgetButton = makeLink("forgetButton", "忘记密码");
    forgetButton->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Right;
    forgetButton->addTarget(this, &FNLoginVC::forgetPasswordButtonClickEvent, ui::ControlEvent::TouchUpInside);
    root.addSubview(forgetButton);
    ui::pin(*forgetButton, ui::Pin().right(kSide).width(100).height(30).below(registerButton, 6));
}

// The texts, the password row and the sign-in button's offset for the switch's state.
void FNLoginVC::applyMode()
{
    const bool password = isPasswordMode();
    const double width = ui::Screen::bounds().width();
    passwordView->setHidden(!password);
    ToPasswordLogin->setTitle(password ? "验证码登录" : "密码登录");
    descLabel->setText(password ? "密码登录" : "验证码登录");
    // Password mode has to clear the password row, which ends 20 + 50 = 70 below the phone row: a
    // screen 390 wide gives 140.4, rounded up to 141. In code mode that row is hidden and the
    // offset is derived from 56 and the screen width.
    LayoutConstraint_LoginBtn_Top = password ? std::ceil(width * 0.36) : FNScaledLength(56, width);
    ui::pin(*LoginBtn, ui::Pin().left(kSide).right(kSide).height(48).below(phoneView, LayoutConstraint_LoginBtn_Top));
    view()->setNeedsLayout();
}

// The navigation bar is hidden only while this screen shows; viewWillDisappear brings it back for
// the screen that follows.
void FNLoginVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void FNLoginVC::viewWillDisappear(bool animated)
{
    FNBaseViewController::viewWillDisappear(animated);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void FNLoginVC::textFieldChanged(ui::TextField& field)
{
    // The field's identity picks the limit: 18 is the longest password ToouchSave accepts, and 11
    // is the length of a mainland mobile number.
    limitTextFieldLength(field, &field == PassWordTF.get() ? 18 : 11);
}

void FNLoginVC::ToouchToPasswordLogin(ui::Button& sender)
{
    // The flip has to come first, because applyMode reads the mode from this button.
    sender.setSelected(!sender.isSelected());
    applyMode();
    registerButton->setNeedsLayout();
    forgetButton->setNeedsLayout();
    auto root = view();
    // applyMode only marks the layout as outdated; running the pass inside the animation makes the
    // button and links slide instead of jump. The block shares ownership of the root view, so the
    // view outlives the screen if need be.
    ui::Animation::animate(0.1, [root]() { root->layoutIfNeeded(); });
}

void FNLoginVC::ToouchSave(ui::Button&)
{
    const std::string phone = phoneTF->text();
    // The number is checked before the modes part, so both need a valid one. Each failed check
    // shows its text and returns, and nothing is sent.
    if (phone.empty() || !isMobilePhoneNumber(phone)) {
        showLoadingMeg(*view(), kPhoneText, 1);
        return;
    }
    if (!isPasswordMode()) {
        auto next = std::make_shared<FNVerificationCodeVC>();
        // The number is handed over before the push, so the next screen has it when it loads.
        next->Phone = phone;
        if (auto* navigation = navigationController())
            navigation->pushViewController(next, true);
        return;
    }
    const std::string& secret = PassWordTF->text();
    // Counts UTF-16 units, not bytes: a Chinese character takes three bytes in UTF-8 but counts as
    // one here.
    const size_t length = core::text::utf16Length(secret);
    // Both ends are allowed, so 6 and 18 pass; an empty field counts 0 and gets this text too.
    if (length < 6 || length > 18) {
        showLoadingMeg(*view(), kPasswordLengthText, 1);
        return;
    }
    // Comes after the length check, so a password that breaks both rules, such as \"a!\", is told
    // about its length first.
    if (!judgePassword(secret)) {
        showLoadingMeg(*view(), kPasswordRuleText, 1);
        return;
    }
    requestLoginWithParam();
}

// Reads the fields again instead of taking values, and checks nothing itself, so it relies on
// ToouchSave having just accepted them.
void FNLoginVC::requestLoginWithParam()
{
    LoginSession::Road road;
    road.phone = phoneTF->text();
    // The road takes the phone number along with the request and is moved from here, so it must
    // not be used afterwards.
    LoginSession::requestLogin(*this, LoginSession::requestBody(phoneTF->text(), PassWordTF->text(), ""), std::move(road));
}

void FNLoginVC::ToouchUserRegister(ui::Button&)
{
    auto next = std::make_shared<FNRegisterAccountVC>();
    // One screen class serves both links: 0 for registration here, 1 for the forgotten password
    // below. The value is set before the push so that the screen has it when it loads.
    next->type = 0;
    next->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(next, true);
}

void FNLoginVC::forgetPasswordButtonClickEvent(ui::Button&)
{
    auto next = std::make_shared<FNRegisterAccountVC>();
    next->type = 1;
    next->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(next, true);
}

// Does not pop this screen but has the app root show the one-click sign-in; without an app root
// the tap does nothing.
void FNLoginVC::backButtonClickEvent(ui::Button&)
{
    if (auto* delegate = AppRoot::shared())
        delegate->showOneClickLogin();
}
