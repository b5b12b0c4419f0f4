#pragma once

#include "firna/base/FNBaseViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// "账号与安全", opened from the settings screen for a signed-in user. Rows by tag: 1000 changes
// the phone number (FNModifyPhoneView), 1001 sets a new password, 1002 deletes the account
// (FNAccountCanView). `phoneNum` shows the stored "userPhone".
//
// An accepted phone change and an accepted deletion end the sign-in on this phone (see
// FNLogOutRoad): the screen, the tab shell under it and every screen on it go.
class FNAccountSecurityVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;

private:
    // The one handler of the three rows, by the sender's tag; other tags do nothing.
    void TouchAllButton(ui::Button& sender);
    // "user/modifyPhone" with the new number and its SMS code.
    void changePhoneNumerWithPhone(const std::string& phone, const std::string& code);
    // "user/loginOut" with an empty body.
    void userAccountDelete();
    void showToast(const std::string& text);

    std::shared_ptr<ui::Label> phoneNum;
};
