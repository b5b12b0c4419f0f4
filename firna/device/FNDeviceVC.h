#pragma once

#include "firna/app/FNBaseViewController.h"

// The device tab, root of tab 3.
class FNDeviceVC : public FNBaseViewController {
};
