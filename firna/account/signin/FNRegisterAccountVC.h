#pragma once

#include "firna/base/FNBaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

class FNSendCodeCountdown;

// Registration (`type` 0, "注册账号") and the forgotten password (`type` 1, "忘记密码"): the user
// enters a mobile number, asks for an SMS code, and types the code and a password twice. Both
// send the sign-in request with number, code and password (the server creates the account or
// sets the new password); a success runs the session start, so the user is signed in at once.
class FNRegisterAccountVC : public FNBaseViewController {
public:
    FNRegisterAccountVC();
    ~FNRegisterAccountVC() override;

    // 0 registration, 1 forgotten password; set by the creator. Only the title differs.
    int type = 0;

    // For tests: whether the send-code button counts down.
    struct TestView {
        bool countingDown;
    };
    TestView testView() const;

    static constexpr const char* kPhoneText = "请输入正确的手机号";
    static constexpr const char* kPasswordLengthText = "请输入6-18位密码";
    static constexpr const char* kPasswordRuleText = "密码只能包含数字和字母";
    static constexpr const char* kCodeText = "请输入验证码";
    static constexpr const char* kMismatchText = "输入的两次密码不一致";

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<ui::TextField> Phone;
    std::shared_ptr<ui::TextField> codeTF;
    std::shared_ptr<ui::TextField> password;
    std::shared_ptr<ui::TextField> verifyPassword;
    std::shared_ptr<ui::Button> senderCodeBtn;
    std::shared_ptr<ui::Button> SaveBtn;

    // GET "/login/getCode" with the typed number.
    void requestSendCode();
    // The 59-second countdown on the send-code button.
    void openCountdown();
    // The sign-in request with number, code and password; its reply runs the session start.
    void requestLoginWithParam();

    void buildForm();
    void textFieldChanged(ui::TextField& field);
    void TouchsenderCodeBtn(ui::Button& sender);
    void TouchSave(ui::Button& sender);

    std::unique_ptr<FNSendCodeCountdown> m_countdown;
};
