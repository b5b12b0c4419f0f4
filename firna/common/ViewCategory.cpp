/*
 * Lets ordinary views carry design values. Each property setter stores the value it was given
 * under its own key and applies the effect at once to the layer, font or text, while the getters
 * read back the stored value and not what is on screen. The text setters share setKey and the font
 * setters share scaled. The remaining functions build views and buttons, mask corners, read
 * picture sizes and take colour descriptions apart, without using those keys.
 */
#include "firna/common/ViewCategory.h"

#include "firna/common/ScreenScaling.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* kCornerRadius = "category.cornerRadius";
constexpr const char* kBorderWidth = "category.borderWidth";
constexpr const char* kBorderColor = "category.borderColor";
constexpr const char* kAdapterScreen = "category.adapterScreen";
constexpr const char* kLocalTitle = "category.localTitle";
constexpr const char* kLocalSelTitle = "category.localSelTitle";
constexpr const char* kLocalText = "category.localText";
constexpr const char* kLocalplaceText = "category.localplaceText";

// T must be the type the setter stored: double for radius and width, bool for the screen flag,
// std::string for the keys.
template <typename T>
T stored(const ui::View& view, const char* key, T fallback)
{
    const T* value = view.associated<T>(key);
    return value ? *value : fallback;
}

// Works on its own copy of the font, so everything but the point size carries over.
ui::Font scaled(ui::Font font)
{
    font.pointSize = FNScaledFontSize(font.pointSize);
    return font;
}

// Stores the key; a non-empty key also shows its localised text through `apply`.
void setKey(ui::View& view, const char* slot, const std::string& key, const std::function<void(const std::string&)>& apply)
{
    // Stored even when empty: the getter then gives the empty key, while the text on screen stays
    // as it was.
    view.setAssociatedValue(slot, key);
    if (!key.empty())
        apply(localizedString(key));
}

}

void setCornerRadius(ui::View& view, double designRadius)
{
    view.setAssociatedValue(kCornerRadius, designRadius);
    // A design radius of 8 on a screen 414 wide gives 8 / 375 × 414 = 8.83, rounded up to 9. The
    // getter still returns 8.
    view.layer().cornerRadius = std::ceil(designRadius / 375.0 * FNScreenWidth());
}
double cornerRadius(const ui::View& view) { return stored(view, kCornerRadius, 0.0); }

void setBorderWidth(ui::View& view, double width)
{
    view.setAssociatedValue(kBorderWidth, width);
    view.layer().borderWidth = width;
}
double borderWidth(const ui::View& view) { return stored(view, kBorderWidth, 0.0); }

void setBorderColor(ui::View& view, const ui::Color& color)
{
    view.setAssociatedValue(kBorderColor, color);
    view.layer().borderColor = color;
}
std::optional<ui::Color> borderColor(const ui::View& view)
{
    // No colour can stand for "never set", so the getter returns an empty optional instead of a
    // fallback.
    const ui::Color* color = view.associated<ui::Color>(kBorderColor);
    return color ? std::optional<ui::Color>(*color) : std::nullopt;
}

void setAdapterScreen(ui::Button& button, bool adapt)
{
    button.setAssociatedValue(kAdapterScreen, adapt);
    // Scaling starts from the font the label has now. Set the font before this call and pass true
    // only once: a second true scales the scaled size again, and a font set later is not scaled.
    // The other three overloads work the same way.
    if (adapt)
        button.titleLabel().setFont(scaled(button.titleLabel().font()));
}
void setAdapterScreen(ui::Label& label, bool adapt)
{
    label.setAssociatedValue(kAdapterScreen, adapt);
    if (adapt)
        label.setFont(scaled(label.font()));
}
void setAdapterScreen(ui::TextField& field, bool adapt)
{
    field.setAssociatedValue(kAdapterScreen, adapt);
    if (adapt)
        field.setFont(scaled(field.font()));
}
void setAdapterScreen(ui::TextView& textView, bool adapt)
{
    textView.setAssociatedValue(kAdapterScreen, adapt);
    if (adapt)
        textView.setFont(scaled(textView.font()));
}
bool adapterScreen(const ui::View& view) { return stored(view, kAdapterScreen, false); }

std::string localizedString(const std::string& key) { return key; }

void setLocalTitle(ui::Button& button, const std::string& key)
{
    // Capturing the button by reference holds because setKey runs the function before it returns
    // and does not keep it.
    setKey(button, kLocalTitle, key, [&](const std::string& text) { button.setTitle(text, ui::ControlState::Normal); });
}
void setLocalSelTitle(ui::Button& button, const std::string& key)
{
    setKey(button, kLocalSelTitle, key, [&](const std::string& text) { button.setTitle(text, ui::ControlState::Selected); });
}
void setLocalText(ui::Label& label, const std::string& key)
{
    setKey(label, kLocalText, key, [&](const std::string& text) { label.setText(text); });
}
void setLocalText(ui::TextField& field, const std::string& key)
{
    setKey(field, kLocalText, key, [&](const std::string& text) { field.setText(text); });
}
void setLocalplaceText(ui::TextField& field, const std::string& key)
{
    setKey(field, kLocalplaceText, key, [&](const std::string& text) { field.setPlaceholder(text); });
}
std::string localTitle(const ui::View& view) { return stored(view, kLocalTitle, std::string()); }
std::string localSelTitle(const ui::View& view) { return stored(view, kLocalSelTitle, std::string()); }
std::string localText(const ui::View& view) { return stored(view, kLocalText, std::string()); }
std::string localplaceText(const ui::View& view) { return stored(view, kLocalplaceText, std::string()); }

void UILayoutCornerRadiusType(ui::View& view, int type, double radius)
{
    // Each corner is one bit, so a set of corners is their sum: type 0 gives 1 + 2 = 3, type 5
    // gives 2 + 4 + 8 = 14, and all four give 15.
    constexpr unsigned topLeft = 1, topRight = 2, bottomLeft = 4, bottomRight = 8;
    unsigned corners;
    switch (type) {
    case 0:
        corners = topLeft | topRight;
        break;
    case 1:
        corners = topLeft | bottomLeft;
        break;
    case 2:
        corners = bottomLeft | bottomRight;
        break;
    case 3:
        corners = topRight | bottomRight;
        break;
    case 5:
        corners = topRight | bottomLeft | bottomRight;
        break;
    default:
        // Type 4 has no case of its own and ends here with all four corners.
        corners = topLeft | topRight | bottomLeft | bottomRight;
        break;
    }
    auto mask = std::make_shared<ui::Layer>();
    // Frame and path are copied from the bounds of this moment, so call this after layout and
    // again when the size changes. Unlike in setCornerRadius, the radius is used unscaled.
    mask->frame = view.bounds();
    mask->pathRect = view.bounds();
    mask->pathCornerRadius = radius;
    mask->pathCorners = corners;
    view.layer().mask = mask;
}

std::shared_ptr<ui::View> FNMakeView(ui::View* parent, std::optional<ui::Color> background, const ui::Rect& frame)
{
    auto view = ui::View::create(frame);
    if (background)
        view->setBackgroundColor(*background);
    if (parent)
        parent->addSubview(view);
    // Without a parent, nothing here but the returned pointer keeps the view alive.
    return view;
}

std::shared_ptr<ui::Button> FNMakeButton(ui::View* parent, long tag, std::optional<std::string> title, std::optional<ui::Font> font,
    std::optional<ui::Color> titleColor, std::optional<ui::Color> highlightedTitleColor, std::function<void(ui::Button&)> action,
    const ui::Rect& frame)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, frame);
    // An empty action is not attached, since calling an empty std::function throws. The cast holds
    // because the sender is the button this target was added to.
    if (action)
        button->addTarget(ui::ControlEvent::TouchUpInside, [action](ui::Control& sender) { action(static_cast<ui::Button&>(sender)); });
    // The tag is narrowed to int, so it must fit that range.
    button->setTag(static_cast<int>(tag));
    if (font)
        button->titleLabel().setFont(*font);
    if (titleColor)
        button->setTitleColor(*titleColor, ui::ControlState::Normal);
    if (highlightedTitleColor)
        button->setTitleColor(*highlightedTitleColor, ui::ControlState::Highlighted);
    if (title) {
        button->setTitle(*title, ui::ControlState::Normal);
        // Set only together with a title; a button made without one keeps its default alignment.
        button->contentVerticalAlignment = ui::ContentVerticalAlignment::Center;
    }
    if (parent)
        parent->addSubview(button);
    return button;
}

ui::Size getImageSizeWithURL(const std::string& address)
{
    if (address.empty())
        return {};
    std::string bytes;
    // Both branches end with the picture's encoded bytes, so one reader below finds the size for
    // either source. Comparing rfind from position 0 with 0 tests for a prefix.
    if (address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0) {
        auto image = ui::ImageCache::shared().imageFromMemory(address);
        if (!image)
            return {};
        // The cached image is encoded as PNG again only so that its size can be read from the
        // bytes.
        bytes = image->pngData();
    } else {
        std::string path = address.rfind("file://", 0) == 0 ? address.substr(7) : address;
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return {};
        std::stringstream content;
        content << in.rdbuf();
        bytes = content.str();
    }
    auto info = ui::readPictureInfo(bytes);
    if (!info)
        return {};
    return ui::Size { static_cast<double>(info->width), static_cast<double>(info->height) };
}

std::string colorDescription(const ui::Color& color)
{
    auto number = [](double v) {
        char text[32];
        // "%g" keeps six significant digits and drops trailing zeros: 1.0 becomes "1", two thirds
        // become "0.666667".
        std::snprintf(text, sizeof text, "%g", v);
        return std::string(text);
    };
    return "UIExtendedSRGBColorSpace " + number(color.red) + " " + number(color.green) + " " + number(color.blue) + " " + number(color.alpha);
}

std::vector<std::string> changeUIColorToRGB(const std::string& description)
{
    std::istringstream in(description);
    std::vector<std::string> parts;
    for (std::string part; in >> part;)
        parts.push_back(part);
    // Five words are the colour space name and four channels. "UIExtendedSRGBColorSpace 1 0 0 1"
    // passes, as its name contains "RGB", and gives "1", "0", "0", "1".
    if (parts.size() == 5 && parts[0].find("RGB") != std::string::npos)
        return { parts[1], parts[2], parts[3], parts[4] };
    if (parts.size() == 3 && parts[0].find("Gray") != std::string::npos)
        return { parts[1], parts[1], parts[1], parts[2] }; // one grey channel stands for red, green and blue
    return {};
}

// Goes through the text form, so both overloads give channels in the same format. colorDescription
// writes the RGB form even for greys, so the grey branch serves only descriptions passed in as
// text.
std::vector<std::string> changeUIColorToRGB(const ui::Color& color) { return changeUIColorToRGB(colorDescription(color)); }
