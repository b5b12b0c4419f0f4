#pragma once

#include "firna/base/FNBaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <memory>

// Sets a new password for the signed-in user ("user/setPassWord"); pushed from the account
// security screen, it closes itself one second after the server accepts. Its elements are made
// on first use.
class FNPasswdSetController : public FNBaseViewController {
public:
    static constexpr const char* kEnterText = "请输入新密码";
    static constexpr const char* kEnterAgainText = "请再次输入新密码";
    static constexpr const char* kRuleText = "密码只能包含数字和字母";
    static constexpr const char* kMismatchText = "两次输入密码不一致";

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    const std::shared_ptr<ui::Label>& userNameLabel();
    const std::shared_ptr<ui::Label>& pwdLabel();
    const std::shared_ptr<ui::TextField>& pwdField();
    const std::shared_ptr<ui::View>& pwdLine();
    const std::shared_ptr<ui::Label>& pwdReLabel();
    const std::shared_ptr<ui::TextField>& pwdReField();
    const std::shared_ptr<ui::View>& pwdReLine();
    const std::shared_ptr<ui::Button>& confirmBtn();

    // Checks both fields in order (the first failure is a 1-second toast), then sends the password.
    void confirmButtonClick();

    std::shared_ptr<ui::Label> m_userNameLabel, m_pwdLabel, m_pwdReLabel;
    std::shared_ptr<ui::TextField> m_pwdField, m_pwdReField;
    std::shared_ptr<ui::View> m_pwdLine, m_pwdReLine;
    std::shared_ptr<ui::Button> m_confirmBtn;
};
