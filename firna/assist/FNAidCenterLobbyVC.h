#pragma once

#include "firna/base/FNBaseViewController.h"

#include "platform/ui/Button.h"

#include <memory>

namespace category {
class ListContainer;
class TitleBar;
}

// The lobby: "专业教练" and "滑雪达人" in a bar packed from the left over the two lists, which
// a swipe also switches.
class FNAidCenterLobbyVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<category::TitleBar> categoryView;
    std::shared_ptr<category::ListContainer> listContainerView;
};
