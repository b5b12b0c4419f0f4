#pragma once

#include "firna/base/FNBaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <memory>

// The phone-number sign-in screen. A user signs in with a mainland mobile number by SMS code (the
// default mode: the number is checked and handed to the SMS-code screen) or by password (the
// screen sends the sign-in request itself); it also leads to registration and to the forgotten
// password. It opens in code mode: "验证码登录" as the title, the switch "密码登录", the password
// row hidden.
class FNLoginVC : public FNBaseViewController {
public:
    // 0: root of the sign-in stack; 1: pushed by the one-click screen (the back button shows).
    int type = 0;

    static constexpr const char* kPhoneText = "请输入正确的手机号";
    static constexpr const char* kPasswordLengthText = "请输入6-18位密码";
    static constexpr const char* kPasswordRuleText = "密码只能包含数字和字母";

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    bool isPasswordMode() const { return ToPasswordLogin && ToPasswordLogin->isSelected(); }

    // Sends the password sign-in; its reply runs the session start.
    void requestLoginWithParam();

    void buildLayout();
    void applyMode();
    void ToouchSave(ui::Button& sender);
    void ToouchToPasswordLogin(ui::Button& sender);
    void ToouchUserRegister(ui::Button& sender);
    void forgetPasswordButtonClickEvent(ui::Button& sender);
    void backButtonClickEvent(ui::Button& sender);
    void textFieldChanged(ui::TextField& field);

    std::shared_ptr<ui::TextField> phoneTF;
    std::shared_ptr<ui::TextField> PassWordTF;
    // The mode switch: selected = password mode.
    std::shared_ptr<ui::Button> ToPasswordLogin;
    std::shared_ptr<ui::Label> descLabel;
    std::shared_ptr<ui::Button> LoginBtn;
    std::shared_ptr<ui::Button> registerButton;
    std::shared_ptr<ui::Button> forgetButton;
    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<ui::Button> areaCodeBtn;
    // The password field's row, shown only in password mode.
    std::shared_ptr<ui::View> passwordView;
    std::shared_ptr<ui::View> phoneView;
    // The sign-in button's distance below the phone row, changed with the mode.
    double LayoutConstraint_LoginBtn_Top = 0;
};
