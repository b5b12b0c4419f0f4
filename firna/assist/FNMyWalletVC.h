#pragma once

#include "firna/assist/FNWalletModels.h"
#include "firna/base/FNBaseViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace wechat {
struct AuthResponse;
}

// "我的钱包": the three amounts and the rows to the withdrawal (tag 1000), its records (1001) and
// the income (1002). The wallet is read on every appearance, so it is never stale after a
// withdrawal.
class FNMyWalletVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void getMyWalletInfo();
    void setModel(const FNUserWalletModel& wallet);
    void TouchListRowButton(ui::Button& sender);

    FNUserWalletModel model;
    std::shared_ptr<ui::Label> payoutsLabel;
    std::shared_ptr<ui::Label> carryLabel;
    std::shared_ptr<ui::Label> availableLabel;
};
