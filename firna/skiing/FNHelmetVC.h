#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/social/teams/FNUserIsTeamModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <memory>

// The skiing home, root of the centre tab: the user's skiing totals, whether the helmet is
// connected, and the ways into the skiing features (recording, snow map, device tab, mileage
// diary, the team's positions). Everything is refreshed each time it appears.
class FNHelmetVC : public FNBaseViewController {
public:
    bool helmetConnected() const { return m_helmetConnected; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<ui::Label> dayLabel, timeLabel, mileageLabel;
    std::shared_ptr<ui::Button> deviceIcon;
    std::shared_ptr<ui::Label> deviceLabel;
    std::shared_ptr<ui::Button> letsGoButton, mapSnowButton, smartButton, diaryButton, groupLocationButton;
    FNUserIsTeamModel teamModel;

    void TouchToLetsGoVC(ui::Button&);
    void TouchToMapSnow(ui::Button&);
    void smartButtonClickEvent(ui::Button&);
    void TouchToMileageDiaryVC(ui::Button&);
    void TouchToGroupLocation(ui::Button&);

    void requestTotals();
    void showHelmetState();
    void toast(const std::string& text);
    bool m_helmetConnected = false;
};
