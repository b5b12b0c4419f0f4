#pragma once

#include "firna/app/FNBaseViewController.h"

// The online customer-service page. This first form is the screen the device tab opens; the web
// page and the hotline come with the service pages.
class FNOnlineServiceVC : public FNBaseViewController {
};
