#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// Pieces the centre's mine page and the wallet build their screens from.

// A label of `parent`: the text in the system font (`bold` or regular) of `size`, colour as hex.
std::shared_ptr<ui::Label> FNAssistLabel(ui::View& parent, ui::Rect frame, const std::string& text, double size, const char* colour,
    bool bold = false, ui::TextAlignment alignment = ui::TextAlignment::Natural);

// A white rounded row of `parent` with its title on the left and an arrow on the right.
std::shared_ptr<ui::Button> FNAssistRow(ui::View& parent, ui::Rect frame, const std::string& title, const std::string& identifier);
