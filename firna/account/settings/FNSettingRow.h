#pragma once

#include "firna/net/ApiPaths.h"
#include "platform/core/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <functional>

#include <memory>
#include <string>

// The rows of the settings screens: white bars 56 points high with a title on the left.
class FNSettingRow {
public:
    static constexpr double Height = 56;

    // A row that routes its touch by `tag`: the title on the left, an arrow on the right.
    static std::shared_ptr<ui::Button> create(const std::string& title, int tag, ui::Rect frame);
    // A row with a caption on the left and a switch (named `identifier`) on the right.
    static std::shared_ptr<ui::View> withSwitch(const std::string& caption, const std::string& identifier, ui::Rect frame,
        std::shared_ptr<ui::Switch>& outSwitch);
    // Where the first row of a screen goes: 12 points below the navigation bar.
    static double firstRowTop();

    // The switch screens' record on the app server, with the indicator. Loading: a failure or a
    // status other than 200 is a toast on the screen; otherwise `apply` gets `data`. Saving:
    // after a 200 `saved` runs on the next turn of the loop; the reply's `msg` is a toast either
    // way (a refused change is not undone), a failure the failure text. Nothing happens once the
    // screen is gone.
    static void loadRecord(ui::ViewController& screen, const ApiPath& path, std::function<void(const core::Json& data)> apply);
    static void saveRecord(ui::ViewController& screen, const ApiPath& path, const core::Json& record, std::function<void()> saved);
    // A non-empty text as a one-second toast on the screen.
    static void toast(ui::ViewController& screen, const std::string& text);
};
