#pragma once

#include "firna/base/FNBaseViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// "紧急联系人": the phone number the user left on the server as an emergency contact (the phone
// keeps none), or "去设置" when there is none, and the set button that asks for a new one in the
// phone-number sheet "紧急联系人电话".
class FNEmergencyContactVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;

private:
    // "user/emergencyPhone".
    void getEmergencyPhoneNumer();
    // The set button: the phone-number sheet, which hands over only a valid mobile number other
    // than the user's own.
    void TouchSetPhoneButton(ui::Button& sender);
    // "user/setEmergencyPhone"; the label shows the number once the server took it.
    void setEmergencyPhone(const std::string& phone);
    void showToast(const std::string& text);

    std::shared_ptr<ui::Label> ContactPhone;
};
