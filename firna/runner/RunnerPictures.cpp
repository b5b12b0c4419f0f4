// The runner's pictures of the screen: shot, and the numbered stop pictures of --shots.
#include "firna/runner/Runner.h"
#include "firna/runner/RunnerCommands.h"

#include "platform/render/Renderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/VisibleViewController.h"
#include "platform/ui/Window.h"

#include <cstdio>

namespace runner {

namespace {

    // Pictures are made at the phone's 2× pixels: 750 × 1334 for the 375 × 667 point screen.
    constexpr double kShotScale = 2;

    // Draws the key window and writes it as a PNG, for the shot command and for the numbered
    // pictures of a run. Both ways end in writeScreen, which prints the path and pixel size, or
    // fails when there is no window or the file cannot be written. They differ in where the path
    // comes from: the user's argument, or the shots directory with a number and the visible
    // controller's class name.
    bool writeScreen(Runner& r, const std::string& path)
    {
        ui::Window* window = ui::Application::shared().keyWindow();
        if (!window)
            return r.fail("there is no screen to picture yet");
        render::Picture picture = render::draw(*window, kShotScale);
        std::string error;
        if (!picture.writePng(path, &error))
            return r.fail("cannot write " + path + ": " + error);
        r.out() << "picture: " << path << " (" << picture.width() << " x " << picture.height() << " pixels)\n";
        return true;
    }

    // The size test comes first because the subtraction would wrap round for a text shorter than
    // the ending. Case counts: "a.PNG" does not end with ".png".
    bool endsWith(const std::string& text, const std::string& end)
    {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }

}

bool saveStopPicture(Runner& r)
{
    // Without a directory for pictures there is nothing to do, and that counts as success, so
    // callers need not look at the option themselves.
    if (r.options().shotsDir.empty())
        return true;
    std::string name = "screen";
    if (auto* top = ui::visibleViewController())
        name = top->className();
    char number[16];
    // At least two digits, so that names sort in order: 3 gives "03-" and 100 gives "100-".
    std::snprintf(number, sizeof number, "%02d-", r.nextShotNumber());
    return writeScreen(r, r.options().shotsDir + "/" + number + name + ".png");
}

void registerPictureCommands(CommandTable& table)
{
    table.add({ "shot", "shot FILE.png", "write a picture of the screen (PNG, 2 pixels a point) to FILE.png", [](Runner& r, const std::string& a) {
                   std::string error;
                   auto path = arguments::text(a, error);
                   if (!path)
                       return r.fail(error);
                   if (path->empty() || !endsWith(*path, ".png"))
                       return r.usageError("shot");
                   r.settle();
                   return writeScreen(r, *path);
               } });
}

}
