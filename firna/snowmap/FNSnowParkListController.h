#pragma once

#include "firna/app/FNBaseViewController.h"
#include "platform/location/Location.h"

// The snow-park list. This first form keeps the position it was opened with; the list comes with
// the resort lists.
class FNSnowParkListController : public FNBaseViewController {
public:
    loc::Coordinate location;
};
