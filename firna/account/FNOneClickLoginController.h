#pragma once

#include "app/FNBaseViewController.h"

// The carrier one-click sign-in screen: the base screen's background, covered by the one-click
// service's own page while that is shown.
class FNOneClickLoginController : public FNBaseViewController {
};
