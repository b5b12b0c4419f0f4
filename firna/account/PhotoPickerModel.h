#pragma once

#include "platform/ui/Image.h"

#include <string>

namespace photopicker {

// What a picker lets the user choose: pictures, videos, or both.
enum class SelectType { Photo = 0, Video = 1, PhotoAndVideo = 2 };

// One item of the photo picker: a picture or video of the phone's album, or a picture already on
// the network (shown by its address).
struct PhotoModel {
    enum class Type { Photo, Video, NetworkPhoto };
    Type type = Type::Photo;
    std::string name;          // the album's name of the item
    ui::ImagePtr thumbPhoto;   // the small picture the picker shows and hands over
    ui::ImagePtr previewPhoto; // the full picture
    std::string networkPhotoUrl;
};

}
