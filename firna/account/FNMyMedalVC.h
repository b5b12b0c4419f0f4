#pragma once

#include "firna/app/FNBaseViewController.h"

#include "firna/account/FNMedalStatusModel.h"
#include "platform/ui/Switch.h"

#include <memory>
#include <optional>
#include <string>

// "我的勋章", the signed-in user's medals, opened from the mine tab. When its view loads it asks
// for the medal list ("userMedal/list") and the display settings ("userSet/getSet"); the switch
// "对外展示" in its navigation bar is on when the settings' `medal` is not 0, and a change sends
// the whole settings record with `medal` 1 or 0 to "userSet/setSet".
//
// For now the screen shows the switch only; the medal wall comes with the skiing area.
class FNMyMedalVC : public FNBaseViewController {
public:
    std::shared_ptr<ui::Switch> showSwitch;
    // The display settings; none until they have loaded.
    std::optional<FNMedalStatusModel> statusModel;

    void switchChange(ui::Switch& sender);

protected:
    void viewDidLoad() override;

private:
    void showToast(const std::string& text);
};
