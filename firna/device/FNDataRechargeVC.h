#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/device/FNHistoricalRechargeRecordsVC.h"
#include "firna/device/FNSelectDataRechargeView.h"

#include <memory>
#include <vector>

// "流量充值": ten fixed plan tiles, three a row; exactly one is selected.
class FNDataRechargeVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;

private:
    void touchUpInsideSelect(FNSelectDataRechargeView& tile);

    std::shared_ptr<ui::View> RechargeView;
    double LayoutConstraint_View_Height = 0;
    std::vector<std::shared_ptr<FNSelectDataRechargeView>> ViewList;
};
