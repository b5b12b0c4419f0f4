#pragma once

#include "platform/ui/Image.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace picker {

// What a picker offers: pictures (the image type) and movies.
inline constexpr const char* MediaTypeImage = "public.image";
inline constexpr const char* MediaTypeMovie = "public.movie";

// One item of the phone's photo library.
struct LibraryItem {
    std::string name;      // what the picker shows for it ("照片 1")
    std::string mediaType; // MediaTypeImage or MediaTypeMovie
    ui::ImagePtr image;    // the picture (a movie's poster frame)
    std::string movieURL;  // a movie's file
};

// Stand-in for the phone's photo library: the items a picker offers, in order. It starts with a
// few demo pictures of different shapes; tests and the runner put in what they need.
class PhotoLibrary {
public:
    static PhotoLibrary& shared();

    std::vector<LibraryItem> items;

    // Back to the demo pictures.
    void reset();
    void addImage(std::string name, ui::ImagePtr image);
    // Adds a movie file as a new video, as the phone's library does: a copy of the file goes into
    // the library's folder in the app's data folder. Whether the person lets the app add to the
    // library is a setting (FIRNA_PHOTOS_AUTHORIZATION: "authorized", the default, or "denied").
    // Callable from any thread; the item is added and `completion` runs on the main loop, with
    // the reason when the movie was not added (no permission, not a readable movie).
    void saveVideo(const std::string& path, std::function<void(bool ok, std::string error)> completion);

    PhotoLibrary();
};

}
