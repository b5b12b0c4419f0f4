/*
 * Holds the one in-memory list of items that the picker's grid is built from. The first call to
 * shared fills it with demo pictures, and the add methods append to the end, so earlier indices
 * stay valid until reset empties the list.
 */
#include "firna/common/widgets/PhotoPickerAlbum.h"

namespace photopicker {

Album& Album::shared()
{
    static Album album = [] {
        Album a;
        a.reset();
        return a;
    }();
    return album;
}

void Album::reset()
{
    items.clear();
    for (const char* name : { "album_photo_1", "album_photo_2", "album_photo_3" }) {
        PhotoModel model;
        model.name = name;
        model.thumbPhoto = ui::Image::withColor(ui::Color::rgb255(200, 210, 220), { 120, 120 });
        model.previewPhoto = ui::Image::withColor(ui::Color::rgb255(200, 210, 220), { 1080, 1080 });
        items.push_back(model);
    }
}

void Album::addVideo(const std::string& path, const std::string& originalFilename)
{
    // A library video leaves `videoFile` empty and fills `asset`; the manager tells it from a
    // camera recording by that empty path and applies the album's length limits.
    PhotoModel model;
    model.type = PhotoModel::Type::Video;
    model.asset = picker::PhotoLibrary::videoItem(path, originalFilename);
    model.name = originalFilename;
    model.thumbPhoto = model.asset->image;
    model.previewPhoto = model.asset->image;
    model.videoDuration = model.asset->duration;
    items.push_back(model);
}

void Album::addPhoto(const ui::ImagePtr& picture, const std::string& name)
{
    PhotoModel model;
    model.name = name;
    model.thumbPhoto = picture;
    model.previewPhoto = picture;
    items.push_back(model);
}

}
