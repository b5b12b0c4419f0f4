#pragma once

#include "firna/assist/FNAidCenterLobbyVC.h"
#include "firna/base/FNBaseViewController.h"

#include "platform/ui/Button.h"

#include <memory>

namespace category {
class ListContainer;
class TitleBar;
}

// "助滑中心": the lobby ("大厅") and the mine page ("我的"), switched only by the bottom bar; the
// raised round button "智能\n匹配" over the bar's middle opens the smart-matching form, and each
// confirmation pushes a new results screen with the criteria.
class FNAidCenterVC : public FNBaseViewController {
public:
    static constexpr double kCentreBar = 60; // the height of the centre's bottom bar

protected:
    void viewDidLoad() override;

private:
    void TouchCenterBtn(ui::Button& sender);

    std::shared_ptr<category::TitleBar> categoryView;
    std::shared_ptr<category::ListContainer> listContainerView;
    std::shared_ptr<ui::View> centerCircle;
    std::shared_ptr<ui::Button> centerButton;
};
