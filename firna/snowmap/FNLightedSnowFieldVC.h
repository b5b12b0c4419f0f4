#pragma once

#include "firna/app/FNBaseViewController.h"

// The lit snow fields. This first form shows its title; the fields come with the skiing home tab.
class FNLightedSnowFieldVC : public FNBaseViewController {
public:
    void viewDidLoad() override
    {
        FNBaseViewController::viewDidLoad();
        setTitle("已点亮的雪场");
    }
};
