#pragma once

// The button category FNClickRange: a hit area larger than the frame, a click callback, a free
// marker, one-line setters, and the four arrangements of image and title through edge insets.
// The values live on the button (as associated values) for the button's life.

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <functional>
#include <string>

namespace ui {
class Button;
}

// Hit-area insets: negative values enlarge the area (−10 on every side answers 10 points beyond
// each edge). Zero by default.
void setHitTestEdgeInsets(ui::Button& button, const ui::EdgeInsets& insets);
ui::EdgeInsets hitTestEdgeInsets(const ui::Button& button);
// The button's point test: the platform's when the insets are all zero or the button is
// disabled or hidden; otherwise the bounds moved in by the insets.
bool pointInside(const ui::Button& button, ui::Point point, bool platformAnswer);

// Replaces the click callback (touch-up-inside); none removes it.
void setClick(ui::Button& button, std::function<void(ui::Button&)> click);
// The click action: calls the callback with the sender when one is set.
void buttonClick(ui::Button& sender);

void setIsChecked(ui::Button& button, std::string isChecked);
std::string isChecked(const ui::Button& button);

void setNormalImageWith(ui::Button& button, const std::string& imageName);
void setBackNormalImageWith(ui::Button& button, const std::string& imageName);
void setTitleNormalWith(ui::Button& button, const std::string& title);
void setTitleColorNormalWith(ui::Button& button, const ui::Color& color);
void setSelectedImg(ui::Button& button, const std::string& imageName);
void setBackColorWith(ui::Button& button, const ui::Color& color);

// Title and image insets (top, left, bottom, right) for an arrangement:
// 0 image right of the title, 1 image left of it, 2 image below it, 3 image above it, any other
// style the platform layout (all zero). `title` and `image` are the natural sizes, `space` the gap.
struct TitleImageEdgeInsets {
    ui::EdgeInsets title;
    ui::EdgeInsets image;
};
TitleImageEdgeInsets titleImageEdgeInsetsWithStyle(int style, double space, ui::Size title, ui::Size image);
// Arranges the button's current title and image (sizes read now: call again after changing them).
void layoutButtonTitleImageEdgeInsetsWithStyle(ui::Button& button, int style, double space);
