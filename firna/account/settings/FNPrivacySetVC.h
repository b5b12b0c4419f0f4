#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/skiing/FNMedalStatusModel.h"

#include "platform/ui/Switch.h"

#include <memory>

// "隐私设置": whether the user's medals are shown to others. The display settings are loaded when
// the screen opens ("userSet/getSet") and sent back whole at every change ("userSet/setSet").
//
// Until the record has loaded the switch takes no touches and a change does nothing: the server
// saves the record whole, and an empty one would overwrite the user's other settings.
class FNPrivacySetVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;

private:
    void getMedalShowStatus();
    // Keeps a loaded record; the switch is on exactly when `medal` is not 0.
    void setStatusModel(const FNMedalStatusModel& model);
    void switchChange(ui::Switch& sender);
    void showToast(const std::string& text);

    std::shared_ptr<ui::Switch> statusSw;
    FNMedalStatusModel statusModel;
    // Whether a record has been loaded on this opening.
    bool m_loaded = false;
};
