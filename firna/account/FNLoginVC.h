#pragma once

#include "app/FNBaseViewController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"

#include <memory>

// The phone-number sign-in screen. It opens in SMS-code mode: "验证码登录" above the phone field,
// the switch "密码登录", the password row hidden.
class FNLoginVC : public FNBaseViewController {
public:
    // 0: root of the sign-in stack; 1: pushed by the one-click screen (the back button shows).
    int type = 0;

    std::shared_ptr<ui::TextField> phoneTF;
    std::shared_ptr<ui::TextField> PassWordTF;
    std::shared_ptr<ui::Button> ToPasswordLogin;
    std::shared_ptr<ui::Label> descLabel;
    std::shared_ptr<ui::Button> LoginBtn;
    std::shared_ptr<ui::Button> backButton;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
};
