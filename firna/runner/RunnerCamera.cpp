// The runner's commands for the phone's camera and album: camera, album. A picture file (PNG or
// JPEG) becomes the camera's next frame, or the picture the album picker returns; a movie file
// the camera's next recording, or a video of the album.
#include "firna/runner/Runner.h"

#include "firna/common/widgets/PhotoPickerAlbum.h"
#include "platform/core/Strings.h"
#include "tools/devserver/DevServer.h"

#include "firna/runner/RunnerCommands.h"
#include <cctype>
#include <filesystem>
#include <optional>

#include "platform/sdk/picker/Albumry.h"
#include "platform/sdk/picker/CaptureDevice.h"
#include "platform/sdk/picker/PhotoLibrary.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/Image.h"

#include <ostream>

namespace runner {

namespace {

    // A relative name that is not found from here, looked for in the demo folder.
    std::string inDemoFolder(const std::string& path)
    {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec) && std::filesystem::path(path).is_relative()) {
            const auto demo = std::filesystem::path(devserver::DevServer::demoDir()) / path;
            if (std::filesystem::exists(demo, ec))
                return demo.string();
        }
        return path;
    }

    // A movie file named by the argument (".mov" or ".mp4", any case), or nothing. A relative name
    // that is not found from here is looked for in the demo folder ("video/ski.mov").
    std::optional<std::string> movieArgument(const std::string& argument)
    {
        std::string error;
        auto path = arguments::text(argument, error);
        if (!path || path->size() < 4)
            return std::nullopt;
        std::string tail = core::lower(path->substr(path->size() - 4));
        if (tail != ".mov" && tail != ".mp4")
            return std::nullopt;
        return inDemoFolder(*path);
    }

    ui::ImagePtr picture(Runner& r, const std::string& argument, const std::string& command)
    {
        std::string error;
        auto path = arguments::text(argument, error);
        if (!path) {
            r.fail(error);
            return nullptr;
        }
        if (path->empty()) {
            r.usageError(command);
            return nullptr;
        }
        auto bytes = storage::readWholeFile(inDemoFolder(*path));
        if (!bytes) {
            r.fail("cannot read " + *path);
            return nullptr;
        }
        auto image = ui::Image::fromData(std::move(*bytes));
        if (!image)
            r.fail(*path + " is not a picture (PNG or JPEG)");
        return image;
    }

    bool cameraCommand(Runner& r, const std::string& argument)
    {
        if (auto movie = movieArgument(argument)) {
            if (!std::filesystem::is_regular_file(*movie))
                return r.fail("cannot read " + *movie);
            picker::CaptureDevice::shared().setNextMovie(*movie);
            r.out() << "camera: the next recording is " << *movie << "\n";
            return true;
        }
        auto image = picture(r, argument, "camera");
        if (!image)
            return false;
        auto& camera = picker::CaptureDevice::shared();
        camera.setNextPhoto(image);
        if (camera.watcherCount() == 0)
            r.out() << "camera: no screen is reading the camera now; the shutter takes it next\n";
        camera.showFrame(image);
        r.settle();
        return true;
    }

    bool albumCommand(Runner& r, const std::string& argument)
    {
        if (auto movie = movieArgument(argument)) {
            if (!std::filesystem::is_regular_file(*movie))
                return r.fail("cannot read " + *movie);
            photopicker::Album::shared().addVideo(*movie, std::filesystem::path(*movie).filename().string());
            r.out() << "album: " << *movie << " is a video of the album\n";
            return true;
        }
        auto image = picture(r, argument, "album");
        if (!image)
            return false;
        picker::Albumry::shared().setNextPicture(image);
        const std::string name = std::filesystem::path(argument).filename().string();
        photopicker::Album::shared().addPhoto(image, name);
        picker::PhotoLibrary::shared().addImage(name, image); // the system picker's library too
        r.out() << "album: the next picture chosen from the album, and " << name << " among the album's items\n";
        return true;
    }

}

void registerCameraCommands(CommandTable& table)
{
    table.add({ "camera", "camera FILE", "the camera sees the picture FILE (PNG or JPEG) as its next frame (the QR scanner reads it) and its next photo; a movie FILE (.mov, .mp4) is its next recording", cameraCommand });
    table.add({ "album", "album FILE", "FILE becomes the picture the album picker returns and an item of the album (named FILE's name); a movie FILE (.mov, .mp4) becomes a video of the album", albumCommand });
}

}
