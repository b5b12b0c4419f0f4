/*
 * Adds behaviour to buttons through free functions that keep their data on the button under the
 * keys below. Hit-area insets act through one hook shared by all buttons, which looks up the
 * insets of the button being tested. A click callback is stored beside the id of the target that
 * runs it, so that setClick can take both away again. The arrangement of title and image is pure
 * arithmetic in titleImageEdgeInsetsWithStyle, applied by
 * layoutButtonTitleImageEdgeInsetsWithStyle.
 */
#include "firna/common/ButtonClickRange.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <cstdint>

namespace {

const char* const kHitInsets = "FNClickRange.hitTestEdgeInsets";
const char* const kClick = "FNClickRange.click";
const char* const kClickAction = "FNClickRange.clickAction";
const char* const kChecked = "FNClickRange.isChecked";

// The hook is set for the Button class as a whole, so the flag lets only the first call install
// it. Buttons without insets still get the platform's answer through pointInside.
void installPointInside()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    ui::Button::setPointInsideHook(
        [](const ui::Button& button, ui::Point point, bool platformAnswer) { return pointInside(button, point, platformAnswer); });
}

}

void setHitTestEdgeInsets(ui::Button& button, const ui::EdgeInsets& insets)
{
    installPointInside();
    button.setAssociatedValue(kHitInsets, insets);
}

ui::EdgeInsets hitTestEdgeInsets(const ui::Button& button)
{
    const auto* insets = button.associated<ui::EdgeInsets>(kHitInsets);
    return insets ? *insets : ui::EdgeInsets {};
}

bool pointInside(const ui::Button& button, ui::Point point, bool platformAnswer)
{
    ui::EdgeInsets e = hitTestEdgeInsets(button);
    if (e == ui::EdgeInsets {} || !button.isEnabled() || button.isHidden())
        return platformAnswer;
    ui::Rect b = button.bounds();
    // Negative insets grow the area: 40 by 40 bounds with −10 on each side give an origin of (−10,
    // −10) and a size of 60 by 60, so a touch at (−5, 45) counts.
    ui::Rect area(b.x() + e.left, b.y() + e.top, b.width() - (e.left + e.right), b.height() - (e.top + e.bottom));
    return area.contains(point);
}

void setClick(ui::Button& button, std::function<void(ui::Button&)> click)
{
    // The earlier target is removed first; otherwise each call would add one more and a single tap
    // would run the new callback several times.
    if (const auto* id = button.associated<ui::Control::ActionId>(kClickAction)) {
        button.removeTarget(*id);
        button.removeAssociatedValue(kClickAction);
    }
    button.removeAssociatedValue(kClick);
    if (!click)
        return;
    button.setAssociatedValue(kClick, std::move(click));
    // The target captures nothing and looks the callback up at the time of the tap. The cast holds
    // because setClick registers it on a ui::Button only.
    auto id = button.addTarget(ui::ControlEvent::TouchUpInside, [](ui::Control& sender) { buttonClick(static_cast<ui::Button&>(sender)); });
    button.setAssociatedValue(kClickAction, id);
}

void buttonClick(ui::Button& sender)
{
    const auto* click = sender.associated<std::function<void(ui::Button&)>>(kClick);
    if (click && *click) {
        auto callback = *click; // the callback may replace itself
        callback(sender);
    }
}

void setIsChecked(ui::Button& button, std::string isChecked) { button.setAssociatedValue(kChecked, std::move(isChecked)); }

std::string isChecked(const ui::Button& button)
{
    const auto* value = button.associated<std::string>(kChecked);
    return value ? *value : std::string();
}

void setNormalImageWith(ui::Button& button, const std::string& imageName) { button.setImage(ui::Image::named(imageName)); }

void setBackNormalImageWith(ui::Button& button, const std::string& imageName)
{
    button.setBackgroundImage(ui::Image::named(imageName));
}

void setTitleNormalWith(ui::Button& button, const std::string& title) { button.setTitle(title); }

void setTitleColorNormalWith(ui::Button& button, const ui::Color& color) { button.setTitleColor(color); }

void setSelectedImg(ui::Button& button, const std::string& imageName)
{
    button.setImage(ui::Image::named(imageName), ui::ControlState::Selected);
}

void setBackColorWith(ui::Button& button, const ui::Color& color) { button.setBackgroundColor(color); }

TitleImageEdgeInsets titleImageEdgeInsetsWithStyle(int style, double s, ui::Size title, ui::Size image)
{
    double tw = title.width, th = title.height, iw = image.width, ih = image.height;
    switch (style) {
    case 0:
        // Equal and opposite insets shift a part without resizing it. For a title 60 wide, an
        // image 24 wide and a space of 8, the title moves left by 28 and the image right by 64:
        // from image 0–24 and title 24–84 to title −4–56 and image 64–88, 8 apart.
        return { { 0, -(iw + s / 2), 0, iw + s / 2 }, { 0, tw + s / 2, 0, -(tw + s / 2) } };
    case 1:
        return { { 0, s / 2, 0, -s / 2 }, { 0, -s / 2, 0, s / 2 } };
    case 2:
        return { { -(ih + s), -iw / 2, 0, 0 }, { 0, 0, -(th + s), -tw } };
    case 3:
        // In a centred button an inset on one side moves the part by half of it. For a 60 by 20
        // title, a 24 by 24 image and a space of 8, the title moves down 16 and the image up 14;
        // their centres end 30 apart, which leaves 30 − 10 − 12 = 8 between them.
        return { { 0, -iw, -(ih + s), 0 }, { -(th + s), 0, 0, -tw } };
    default:
        return {};
    }
}

void layoutButtonTitleImageEdgeInsetsWithStyle(ui::Button& button, int style, double space)
{
    ui::Size title = button.titleLabel().intrinsicContentSize();
    title.width = std::max(0.0, title.width);
    title.height = std::max(0.0, title.height);
    auto image = button.currentImage();
    // A button without an image counts as having one of default size.
    ui::Size imageSize = image ? image->size() : ui::Size {};
    auto insets = titleImageEdgeInsetsWithStyle(style, space, title, imageSize);
    button.titleEdgeInsets = insets.title;
    button.imageEdgeInsets = insets.image;
    button.setNeedsLayout();
}
