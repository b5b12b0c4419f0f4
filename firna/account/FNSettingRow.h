#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/View.h"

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
};
