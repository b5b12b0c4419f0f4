#pragma once

#include "firna/app/FNBaseViewController.h"
#include "firna/coach/talent/FNTalentPostModels.h"

#include "platform/ui/Button.h"

#include <memory>

// The ski-assist centre. This first form is the screen the role hub opens; the coaches, talents
// and bookings come with the ski-assist work. Until its talent lists exist, one row stands for
// the demo talent's post as those lists will show it, and opens its details with the poster;
// another stands for the demo coach as the coach list will, and opens the coach's page.
class FNAidCenterVC : public FNBaseViewController {
public:
    FNCoachTalentInfoModel demoTalentItem;
    std::shared_ptr<ui::Button> demoTalentRow;
    std::shared_ptr<ui::Button> demoCoachRow;
    std::string demoCoachUid = "10001";
    void TouchTalentRow(ui::Button& sender);
    void TouchCoachRow(ui::Button& sender);

protected:
    void viewDidLoad() override;
};
