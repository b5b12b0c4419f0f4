#pragma once

#include "firna/account/PhotoPickerModel.h"

#include <vector>

namespace photopicker {

// The phone's photo album as the picker offers it. The program starts with a few demo pictures;
// tests put in what they need.
class Album {
public:
    static Album& shared();
    std::vector<PhotoModel> items;
    // Back to the demo pictures.
    void reset();
};

}
