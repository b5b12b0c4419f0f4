#pragma once

#include "firna/snowmap/FNLightedSnowFieldListVC.h"

// The not-lit page: the same list of the fields not lit yet, rows without a time.
class FNNorLightedSnowFieldListVC : public FNLightedSnowFieldListVC {
public:
    FNNorLightedSnowFieldListVC()
        : FNLightedSnowFieldListVC(2)
    {
    }
};
