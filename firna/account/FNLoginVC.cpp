/*
 * Builds the sign-in screen in code when the view loads, at fixed heights and with widths taken
 * from the screen, and gives each control an identifier by which scripts can find it. It starts in
 * SMS-code mode with the password field already made but hidden. The navigation bar is hidden
 * while the screen is up and put back when it leaves.
 */
#include "account/FNLoginVC.h"

#include "common/ColorCategory.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

void FNLoginVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    const double width = ui::Screen::bounds().width();
    // A margin of 30 on both sides: a 375-point screen gives fields 315 wide.
    const double left = 30, fieldWidth = width - 2 * left;

    backButton = ui::Button::create(ui::ButtonType::Custom, { 10, 30, 44, 44 });
    backButton->setIdentifier("backButton");
    backButton->setImage(ui::Image::named("BackBttonImage"));
    // type is read only here, so it must be set before the view loads; a later change leaves the
    // button as it was.
    backButton->setHidden(type != 1);
    view()->addSubview(backButton);

    descLabel = ui::Label::create({ left, 120, fieldWidth, 30 });
    descLabel->setIdentifier("descLabel");
    descLabel->setText("验证码登录");
    descLabel->setFont(ui::Font::system(24, ui::FontWeight::Medium));
    view()->addSubview(descLabel);

    phoneTF = ui::TextField::create({ left, 170, fieldWidth, 44 });
    phoneTF->setIdentifier("phoneTF");
    phoneTF->setAttributedPlaceholder(ui::AttributedString("请输入手机号", std::nullopt, ui::Color::whiteColor()));
    phoneTF->keyboardType = ui::KeyboardType::NumberPad;
    view()->addSubview(phoneTF);

    PassWordTF = ui::TextField::create({ left, 224, fieldWidth, 44 });
    PassWordTF->setIdentifier("PassWordTF");
    PassWordTF->setAttributedPlaceholder(ui::AttributedString("请输入密码", std::nullopt, ui::Color::whiteColor()));
    PassWordTF->secureTextEntry = true;
    // Hidden because it shares its top, 224, with the password-login switch below; showing both
    // would overlap them.
    PassWordTF->setHidden(true);
    view()->addSubview(PassWordTF);

    ToPasswordLogin = ui::Button::create(ui::ButtonType::Custom, { left, 224, 100, 30 });
    ToPasswordLogin->setIdentifier("ToPasswordLogin");
    ToPasswordLogin->setTitle("密码登录");
    ToPasswordLogin->setTitleColor(baseColor());
    view()->addSubview(ToPasswordLogin);

    // The top is 280, which leaves 12 points under the password field's bottom edge at 268, so the
    // button need not move when that field shows.
    LoginBtn = ui::Button::create(ui::ButtonType::Custom, { left, 224 + 56, fieldWidth, 48 });
    LoginBtn->setIdentifier("LoginBtn");
    LoginBtn->setTitle("登录");
    LoginBtn->setTitleColor(ui::Color::whiteColor());
    LoginBtn->setBackgroundColor(baseColor());
    view()->addSubview(LoginBtn);
}

void FNLoginVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    // The controller is null when the screen is in no navigation stack.
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

// Undoes viewWillAppear, since the bar belongs to the whole stack and would otherwise stay hidden
// on the next screen.
void FNLoginVC::viewWillDisappear(bool animated)
{
    FNBaseViewController::viewWillDisappear(animated);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}
