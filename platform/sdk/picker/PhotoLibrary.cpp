/*
 * Keeps the picker's pictures and movies in a shared in-memory list and turns movie files into
 * entries for it. Saving a movie checks the permission, probes the file and copies it on the
 * calling thread; only the list change and the answer are posted to the main loop. Building an
 * item from a file leaves the list alone, and asking for an item's video looks its file up again
 * in the background.
 */
#include "platform/sdk/picker/PhotoLibrary.h"

#include "platform/sdk/media/Asset.h"
#include "platform/sdk/media/ImageGenerator.h"

#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/sdk/media/Video.h"
#include "platform/storage/AppFolders.h"
#include "platform/ui/ImageCodec.h"

#include <atomic>
#include <filesystem>
#include <optional>

#include "platform/sdk/picker/ImageCropping.h"

namespace picker {

namespace {
    core::Configured<core::TextSource>& permission()
    {
        static core::Configured<core::TextSource> configured;
        return configured;
    }
}

void PhotoLibrary::setPermission(core::TextSource name)
{
    permission().set(std::move(name));
}

PhotoLibrary& PhotoLibrary::shared()
{
    static PhotoLibrary library;
    return library;
}

PhotoLibrary::PhotoLibrary()
{
    reset();
}

void PhotoLibrary::reset()
{
    // The sample pictures are drawn and encoded once: images are immutable, and a reset (every
    // screen test makes several) then costs no drawing.
    static const ui::ImagePtr samples[] = {
        gradientImage(800, 600, ui::Color::rgb255(0xA0, 0xC7, 0x28), ui::Color::rgb255(0x16, 0xBA, 0xB5)),
        gradientImage(600, 900, ui::Color::rgb255(0x65, 0x83, 0xFC), ui::Color::rgb255(0xFC, 0x5B, 0x9C)),
        gradientImage(512, 512, ui::Color::rgb255(0xFF, 0xA7, 0x05), ui::Color::rgb255(0xF2, 0xF5, 0xF8)),
    };
    // Saved videos leave the list too, though their copied files stay in the library folder.
    items.clear();
    addImage("照片 1", samples[0]);
    addImage("照片 2", samples[1]);
    addImage("照片 3", samples[2]);
}

void PhotoLibrary::addImage(std::string name, ui::ImagePtr image)
{
    items.push_back(LibraryItem { std::move(name), MediaTypeImage, std::move(image), {}, {}, 0 });
}

}

namespace picker {

void PhotoLibrary::saveVideo(const std::string& path, std::function<void(bool ok, std::string error)> completion)
{
    // Each outcome below leaves through here, so even a refusal is answered from the main loop.
    // The item goes in before the completion runs, which can thus find it in the list.
    auto done = [completion](bool ok, std::string error, std::optional<LibraryItem> item) {
        core::RunLoop::main().post([completion, ok, error, item] {
            if (item)
                PhotoLibrary::shared().items.push_back(*item);
            if (completion)
                completion(ok, error);
        });
    };
    if (core::read(permission().get()) == "denied")
        return done(false, "the app may not add to the photo library", std::nullopt);
    std::string problem;
    auto info = media::probeMovie(path, problem);
    if (!info || info->videoStreams == 0)
        return done(false, info ? "the file holds no video" : problem, std::nullopt);
    std::string folder = storage::AppFolders::dataDirectory() + "/PhotoLibrary";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    static std::atomic<int> counter { 0 };
    std::string copy;
    // The counter starts at 0 in each process, so names left by earlier runs are skipped: with
    // video-1.mp4 and video-2.mp4 on disk, the first save takes video-3.mp4.
    do
        copy = folder + "/video-" + std::to_string(++counter) + ".mp4";
    while (std::filesystem::exists(copy));
    if (!std::filesystem::copy_file(path, copy, ec))
        return done(false, "cannot copy the movie into the library: " + ec.message(), std::nullopt);
    LibraryItem item;
    item.name = "视频 " + std::to_string(counter.load());
    item.mediaType = MediaTypeMovie;
    item.movieURL = "file://" + copy;
    done(true, {}, item);
}

LibraryItem PhotoLibrary::videoItem(const std::string& path, const std::string& originalFilename)
{
    LibraryItem item;
    item.name = originalFilename;
    item.mediaType = MediaTypeMovie;
    item.movieURL = "file://" + path;
    item.resources.push_back({ originalFilename, path });
    auto asset = media::Asset::assetWithURL(path);
    item.duration = asset->duration();
    std::string error;
    // The movie's first frame, as the album shows it (kept in memory and shown, never sent: the
    // quick PNG setting, half the time of the small one).
    if (auto frame = media::ImageGenerator::create(asset)->copyImage(0, error); frame && !frame->empty())
        item.image = ui::Image::fromData(ui::encodePng(frame->width, frame->height, frame->rgba.data(), 0, ui::PngCompression::Fast));
    // Whatever kept the first frame from becoming an image, the item still gets a picture to show;
    // the read error itself is dropped.
    if (!item.image)
        item.image = ui::Image::withColor(ui::Color::rgb255(40, 44, 52), { 160, 90 });
    return item;
}

void PhotoLibrary::requestVideo(const LibraryItem& item, std::function<void(const std::string& path)> handler)
{
    // Items made by saveVideo carry no resources, so their file is found from the URL; those from
    // videoItem name it in their first resource.
    std::string path = item.resources.empty() ? media::pathFromURL(item.movieURL) : item.resources.front().privateFileURL;
    core::BackgroundExecutor::shared().async([path, handler = std::move(handler)] {
        // With the error code overload a file that cannot be examined counts as gone instead of
        // throwing on the background thread.
        std::error_code error;
        handler(std::filesystem::is_regular_file(path, error) ? path : std::string());
    });
}

}
