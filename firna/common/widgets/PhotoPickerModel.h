#pragma once

#include "platform/sdk/picker/PhotoLibrary.h"
#include "platform/ui/Image.h"

#include <optional>

#include <string>

namespace photopicker {

// What a picker lets the user choose: pictures, videos, or both.
enum class SelectType { Photo = 0,
    Video = 1,
    PhotoAndVideo = 2 };

// One item of the photo picker: a picture or video of the phone's album, or a picture already on
// the network (shown by its address).
struct PhotoModel {
    enum class Type { Photo,
        Video,
        NetworkPhoto,
        NetworkVideo };
    Type type = Type::Photo;
    std::string name; // the album's name of the item
    ui::ImagePtr thumbPhoto; // the small picture the picker shows and hands over (a video's first picture)
    ui::ImagePtr previewPhoto; // the full picture
    std::string networkPhotoUrl; // a network picture, or a network video's cover
    // Videos: a camera recording's own file, or the photo library's item; the length in seconds.
    std::string videoFile;
    std::optional<picker::LibraryItem> asset;
    double videoDuration = 0;
    // An edited video keeps only its first this many seconds (0: the whole video).
    double videoClipDuration = 0;
    std::string networkVideoUrl; // a video already on the network

    bool isVideo() const { return type == Type::Video || type == Type::NetworkVideo; }
    // The length the video will have: its clip when edited, else the whole.
    double playedDuration() const { return videoClipDuration > 0 ? videoClipDuration : videoDuration; }
};

}
