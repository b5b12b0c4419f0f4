#pragma once

#include <string>

namespace ui {
class ViewController;
}

// What the two post detail screens do for now: load the post ("circle/findOne", the post id under
// the key "type") and show its title as the screen's title.
class FNCircleDetailsLoader {
public:
    static void load(ui::ViewController& screen, const std::string& itemId);
};
