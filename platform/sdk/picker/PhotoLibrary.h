#pragma once

#include "platform/core/Settings.h"

#include "platform/ui/Image.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace picker {

// What a picker offers: pictures (the image type) and movies.
inline constexpr const char* MediaTypeImage = "public.image";
inline constexpr const char* MediaTypeMovie = "public.movie";

// One stored file of a library item: the name it had when it came in and where the library
// keeps it.
struct AssetResource {
    std::string originalFilename; // "IMG_0001.MOV"
    std::string privateFileURL; // the file in the library's keeping
};

// One item of the phone's photo library.
struct LibraryItem {
    std::string name; // what the picker shows for it ("照片 1")
    std::string mediaType; // MediaTypeImage or MediaTypeMovie
    ui::ImagePtr image; // the picture (a movie's poster frame)
    std::string movieURL; // a movie's file
    std::vector<AssetResource> resources; // a movie's files, the original first
    double duration = 0; // a movie's length in seconds
};

// Stand-in for the phone's photo library: the items a picker offers, in order. It starts with a
// few demo pictures of different shapes; tests and the runner put in what they need.
class PhotoLibrary {
public:
    static PhotoLibrary& shared();
    // Whether the person lets the app add to the library, read at each movie added.
    static void setPermission(core::TextSource name);

    std::vector<LibraryItem> items;

    // Back to the demo pictures.
    void reset();
    void addImage(std::string name, ui::ImagePtr image);
    // Adds a movie file as a new video, as the phone's library does: a copy of the file goes into
    // the library's folder in the app's data folder. Whether the person lets the app add to the
    // library is the permission source's (setPermission: "authorized", the default, or "denied").
    // Callable from any thread; the item is added and `completion` runs on the main loop, with
    // the reason when the movie was not added (no permission, not a readable movie).
    void saveVideo(const std::string& path, std::function<void(bool ok, std::string error)> completion);

    // A library movie made from the file at `path` as it came in under `originalFilename`: its
    // resource, its length and its first picture (a plain frame when none can be read).
    static LibraryItem videoItem(const std::string& path, const std::string& originalFilename);
    // Asks for a movie's video, current version: `handler` gets the file to play or upload, or
    // "" when the library no longer has it. It runs on a background thread, never the main one.
    static void requestVideo(const LibraryItem& item, std::function<void(const std::string& path)> handler);

    PhotoLibrary();
};

}
