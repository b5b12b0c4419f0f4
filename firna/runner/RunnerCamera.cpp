// The runner's commands for the phone's camera and album: camera, album. A picture file (PNG or
// JPEG) becomes the camera's next frame, or the picture the album picker returns.
#include "firna/runner/Runner.h"
#include "firna/runner/RunnerCommands.h"

#include "platform/sdk/picker/Albumry.h"
#include "platform/sdk/picker/CaptureDevice.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/Image.h"

#include <ostream>

namespace runner {

namespace {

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
    auto bytes = storage::readWholeFile(*path);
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
    auto image = picture(r, argument, "camera");
    if (!image)
        return false;
    auto& camera = picker::CaptureDevice::shared();
    if (camera.watcherCount() == 0)
        r.out() << "camera: no screen is reading the camera now; the frame goes unseen\n";
    camera.showFrame(image);
    r.settle();
    return true;
}

bool albumCommand(Runner& r, const std::string& argument)
{
    auto image = picture(r, argument, "album");
    if (!image)
        return false;
    picker::Albumry::shared().setNextPicture(image);
    r.out() << "album: the next picture chosen from the album\n";
    return true;
}

}

void registerCameraCommands(CommandTable& table)
{
    table.add({ "camera", "camera FILE", "the camera sees the picture FILE (PNG or JPEG) as its next frame (the QR scanner reads it)", cameraCommand });
    table.add({ "album", "album FILE", "FILE becomes the picture the album picker returns", albumCommand });
}

}
