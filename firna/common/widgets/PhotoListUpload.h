#pragma once

#include "firna/common/widgets/PhotoPickerModel.h"

#include <functional>
#include <string>
#include <vector>

namespace photopicker {

// Uploads the chosen pictures of a form, in list order, and hands `done` every address joined by
// "," in list order: pictures already on the network keep their address and are not uploaded
// again. With nothing new, `done` runs at once. A failed upload ends there: `done` never runs
// and the form keeps its content.
void uploadChosenPhotos(const std::vector<PhotoModel>& list, std::function<void(const std::string& joined)> done);

// The non-empty parts of a "," joined list of addresses.
std::vector<std::string> splitUrls(const std::string& joined);

}
