#pragma once

#include "firna/account/signin/FNSendCodeCountdown.h"
#include "firna/common/widgets/FNBasePopupView.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class TextField;
}

// The change-phone sheet "修改手机": the new number (`textField`, at most 11 characters) and an
// SMS code (`CodeTF`, at most 6) whose send button (`CoderightBtn`, "获取验证码") counts down 59
// seconds after the server sent a code. "确定" hands (number, code) to `block` and closes when the
// number is a mobile number and a code was typed; otherwise a one-second toast names what is
// wrong and the sheet stays. The number field takes the keyboard 0.5 s after the sheet is built.
//
//   FNModifyPhoneView::initClick([weak](const std::string& phone, const std::string& code) { ... })->show();
class FNModifyPhoneView : public FNBasePopupView {
public:
    using Block = std::function<void(const std::string& phone, const std::string& code)>;

    static std::shared_ptr<FNModifyPhoneView> initClick(Block block);

    // Set by the factory.
    Block block;

protected:
    void setAlertView() override;

private:
    // After every edit of either field: 6 characters for the code, 11 for the number; the cut
    // waits while Simplified Chinese composition is under way.
    void textFieldChanged(ui::TextField& field);
    // "获取验证码": checks the number, asks "login/code" for it, counts down after a 200.
    void touchSendCodeUpInside(ui::Button& sender);
    // The countdown of the send button: "59s " ... "01s " a second apart while it ignores
    // touches, then "重新发送" and touches again. The sign-in screens' countdown: it stops when the
    // sheet goes.
    void openCountdown();
    // "确定".
    void touchUpInside(ui::Button& sender);

    std::shared_ptr<ui::TextField> makeField(const std::string& caption, double top, const std::string& identifier);
    void showToast(const std::string& text);

    std::shared_ptr<ui::TextField> textField;
    std::shared_ptr<ui::TextField> CodeTF;
    std::shared_ptr<ui::Button> CoderightBtn;
    std::unique_ptr<FNSendCodeCountdown> countdown;
};
