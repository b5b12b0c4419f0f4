#pragma once

#include "firna/app/FNBaseViewController.h"

// "拉黑列表", the users the signed-in user has blocked. This first form is the screen the
// private-message list opens; the list with its unblock buttons comes with the friends work.
class FNMaskListVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;
};
