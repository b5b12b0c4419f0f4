#pragma once

#include "firna/app/FNBaseViewController.h"

#include "platform/ui/Button.h"

#include <memory>

namespace category {
class ListContainer;
class TitleBar;
}

// The lobby: "专业教练" and "滑雪达人" in a bar packed from the left over the two lists, which
// a swipe also switches.
class FNAidCenterLobbyVC : public FNBaseViewController {
public:
    std::shared_ptr<category::TitleBar> categoryView;
    std::shared_ptr<category::ListContainer> listContainerView;

protected:
    void viewDidLoad() override;
};

// "助滑中心": the lobby above a bottom band whose raised round button "智能\n匹配" opens the
// smart-matching form; each confirmation pushes a new results screen with the criteria.
class FNAidCenterVC : public FNBaseViewController {
public:
    std::shared_ptr<FNAidCenterLobbyVC> lobby;
    std::shared_ptr<ui::View> centerCircle;
    std::shared_ptr<ui::Button> centerButton;
    void TouchCenterBtn(ui::Button& sender);

protected:
    void viewDidLoad() override;
};
