#pragma once

#include "firna/app/FNBaseViewController.h"

// "我的私信", the private-message list. It needs nothing from its opener and reports nothing.
//
// For now the screen shows its title only; the list comes with the chat screens of the friends
// area.
class FNMyPrivateMsgVC : public FNBaseViewController {
protected:
    void viewDidLoad() override;
};
