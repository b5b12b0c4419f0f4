#pragma once

#include "firna/app/FNBaseViewController.h"

// The snow map of the resort where the user stands. This first form is only the screen that the
// skiing screens open; the map itself comes with the resort features.
class FNSnowMapVC : public FNBaseViewController {
};
