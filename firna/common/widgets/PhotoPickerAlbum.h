#pragma once

#include "firna/common/widgets/PhotoPickerModel.h"

#include <string>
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
    // Puts the movie at `path` into the album as a library video that came in as
    // `originalFilename`, with its first picture and length.
    void addVideo(const std::string& path, const std::string& originalFilename);
    // Puts a picture into the album under `name`.
    void addPhoto(const ui::ImagePtr& picture, const std::string& name);
};

}
