#pragma once

// The view category of the app: the design-time properties every view can carry (rounded and
// bordered through `cornerRadius`, `borderWidth`, `borderColor`; fonts scaled to the screen
// through `adapterScreen`; texts from localisation keys through the `local*` properties), the
// partial corner rounding, the two factory helpers and the image and colour helpers nothing
// calls. Setters apply at once; getters return the stored value.

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Every view. The layer's corner radius is the design value scaled to the screen:
// ceil(value / 375 × screen width); the border is not scaled.
void setCornerRadius(ui::View& view, double designRadius);
double cornerRadius(const ui::View& view);
void setBorderWidth(ui::View& view, double width);
double borderWidth(const ui::View& view);
void setBorderColor(ui::View& view, const ui::Color& color);
std::optional<ui::Color> borderColor(const ui::View& view);

// Button (its title label's font), label, text field, text view: YES replaces the font by the
// same font at FNScaledFontSize of its point size; NO only stores.
void setAdapterScreen(ui::Button& button, bool adapt);
void setAdapterScreen(ui::Label& label, bool adapt);
void setAdapterScreen(ui::TextField& field, bool adapt);
void setAdapterScreen(ui::TextView& textView, bool adapt);
bool adapterScreen(const ui::View& view);

// The localised text of a key: the app ships no string tables, so every key reads as itself
// (a missing entry gives the key).
std::string localizedString(const std::string& key);
// Localisation keys: the text shown is the key's localised text. An empty key only stores.
void setLocalTitle(ui::Button& button, const std::string& key); // normal-state title
void setLocalSelTitle(ui::Button& button, const std::string& key); // selected-state title
void setLocalText(ui::Label& label, const std::string& key);
void setLocalText(ui::TextField& field, const std::string& key);
void setLocalplaceText(ui::TextField& field, const std::string& key); // placeholder
std::string localTitle(const ui::View& view);
std::string localSelTitle(const ui::View& view);
std::string localText(const ui::View& view);
std::string localplaceText(const ui::View& view);

// Rounds only some corners by masking the layer with a rounded rectangle over the current
// bounds: 0 top-left and top-right; 1 top-left and bottom-left; 2 bottom-left and bottom-right;
// 3 top-right and bottom-right; 5 top-right, bottom-left and bottom-right; any other all four.
void UILayoutCornerRadiusType(ui::View& view, int type, double radius);

// A plain view with the frame and, when given, the background colour, added to the parent when
// one is given.
std::shared_ptr<ui::View> FNMakeView(ui::View* parent, std::optional<ui::Color> background, const ui::Rect& frame);
// A custom button with the frame, the tag, `action` on touch-up-inside and each given
// attribute (font, normal and highlighted title colours, normal title with the content centred
// vertically), added to the parent when one is given.
std::shared_ptr<ui::Button> FNMakeButton(ui::View* parent, long tag, std::optional<std::string> title, std::optional<ui::Font> font,
    std::optional<ui::Color> titleColor, std::optional<ui::Color> highlightedTitleColor, std::function<void(ui::Button&)> action,
    const ui::Rect& frame);

// The pixel size of the picture at `address` (a file path or a file:// address, or a web
// address whose picture is already in the image cache); a zero size when it is missing or
// cannot be read.
ui::Size getImageSizeWithURL(const std::string& address);

// The colour's four channel texts (red, green, blue, alpha) as its description gives them:
// "UIExtendedSRGBColorSpace 1 0 0 1". A grey-scale description ("UIExtendedGrayColorSpace 1 1")
// has one channel for the three: it is given three times, then alpha. Nothing for a description
// of neither kind.
std::vector<std::string> changeUIColorToRGB(const std::string& colorDescription);
std::vector<std::string> changeUIColorToRGB(const ui::Color& color);
// The description the platform gives an RGB colour: "UIExtendedSRGBColorSpace R G B A".
std::string colorDescription(const ui::Color& color);
