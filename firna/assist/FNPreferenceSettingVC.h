#pragma once

#include "firna/assist/FNAidCenterModels.h"
#include "firna/base/FNBaseViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"

#include <cstdint>
#include <memory>

// "偏好设置": the subscription and course switches. Their state is the server's, read on every
// appearance; a change names the switch ("type" 1 or 2) and the server flips it. Turning the
// subscription on opens its description instead, where the user agrees first. A refused or failed
// change puts the switch back.
class FNPreferenceSettingVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void getSwitchStatus();
    void switchChange(ui::Switch& sender);
    void subscriptionValueChangedEvent();
    void courseSwitchStatusChangeEvent(ui::Switch& sender);
    // Sends the toggle of switch `type`; a refusal or failure sets `toggled` back to `before`.
    void sendToggle(int64_t type, ui::Switch& toggled, bool before);

    std::shared_ptr<ui::Switch> SubscriptionSwitch;
    std::shared_ptr<ui::Switch> courseSwitch;
    FNCoachPreferSetModel model;
};
