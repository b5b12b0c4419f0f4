#pragma once

#include "app/FNBaseViewController.h"

// The "我的" tab, root of tab 4.
class FNMyMineVC : public FNBaseViewController {
};
