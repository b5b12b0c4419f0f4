#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/common/widgets/KLCodeResignView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

class FNSendCodeCountdown;

// The SMS-code sign-in screen, pushed by the phone sign-in screen with the number set. It asks
// for a code as soon as it loads, takes the 4-digit code in the code input, signs in by itself
// when the fourth digit is typed (or on "确定"), and offers a resend after a 59-second countdown.
class FNVerificationCodeVC : public FNBaseViewController {
public:
    FNVerificationCodeVC();
    ~FNVerificationCodeVC() override;

    // The mobile number to sign in with; set by the creator before the screen shows.
    std::string Phone;

    // For tests: whether the send-code button counts down.
    struct TestView {
        bool countingDown;
    };
    TestView testView() const;

    // "验证码已通过短信发送至 +86 139****1111": the 4th to 7th characters hidden.
    static std::string subtitleForPhone(const std::string& phone);

    static constexpr const char* kCodeSentText = "验证码发送成功";
    static constexpr const char* kEnterCodeText = "请输入验证码";

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    std::shared_ptr<KLCodeResignView> codeView;
    std::shared_ptr<ui::Button> senderCodeBtn;
    std::shared_ptr<ui::Button> SaveBtn;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> subTitleLabel;

    // Asks the server to send a code to `Phone` ("/login/getCode").
    void requestSendCode();
    // The 59-second resend countdown on the send-code button.
    void openCountdown();
    // The sign-in request with the code; its reply runs the session start.
    void requestLoginWithParamWithCode(const std::string& code);

    void initCostomView();
    void TouchSenderCode(ui::Button& sender);
    void TouchSaveBtn(ui::Button& sender);

    std::unique_ptr<FNSendCodeCountdown> m_countdown;
};
