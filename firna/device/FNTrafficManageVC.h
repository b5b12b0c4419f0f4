#pragma once

#include "firna/base/FNBaseViewController.h"
#include "platform/ui/Button.h"

#include <memory>

// "流量管理": the data-plan management page (fixed content; no screen of the app opens it). It
// leads to the recharge page and the recharge history.
class FNTrafficManageVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;

private:
    void TouchToRoot(ui::Button&);
    void TouchToDataRecharge(ui::Button&);
    void TouchToViewHistory(ui::Button&);

    std::shared_ptr<ui::View> NoBindingView;
};
