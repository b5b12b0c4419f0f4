/*
 * Lets a button place its image and title by a style, a gap and optional fixed rectangles stored
 * on the button. Each setter makes sure the two class-wide hooks are installed, stores its value
 * and asks for a new layout; during layout the hooks call imageRectForContentRect and
 * titleRectForContentRect. Each of these works from the platform's rectangles for both parts, not
 * from the other's styled result, so their formulas must agree for the gap to come out right.
 */
#include "firna/common/ButtonStyle.h"

#include "platform/ui/Button.h"

#include <cmath>

namespace {

const char* const kStyle = "ButtonStyle.buttonStyle";
const char* const kVerSpace = "ButtonStyle.verSpace";
const char* const kImageRect = "ButtonStyle.imageRect";
const char* const kTitleRect = "ButtonStyle.titleRect";

// Rounding up as the phone's single-precision ceilf does.
double ceilSingle(double value) { return std::ceil(static_cast<float>(value)); }

// An empty rectangle counts as not set, so passing one to setImageRect or setTitleRect returns the
// button to its style.
bool isSet(const ui::Rect* rect) { return rect && !rect->isEmpty(); }

ui::Rect movedTo(ui::Rect r, double x, double y) { return ui::Rect(x, y, r.width(), r.height()); }

}

void installButtonStyle()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    ui::Button::setImageRectHook([](const ui::Button& b, const ui::Rect& c, const ui::Rect& r) { return imageRectForContentRect(b, c, r); });
    ui::Button::setTitleRectHook([](const ui::Button& b, const ui::Rect& c, const ui::Rect& r) { return titleRectForContentRect(b, c, r); });
}

void setButtonStyle(ui::Button& button, int style)
{
    installButtonStyle();
    button.setAssociatedValue(kStyle, style);
    button.setNeedsLayout();
}

int buttonStyle(const ui::Button& button)
{
    const auto* style = button.associated<int>(kStyle);
    return style ? *style : 0;
}

void setVerSpace(ui::Button& button, double space)
{
    installButtonStyle();
    button.setAssociatedValue(kVerSpace, static_cast<float>(space));
    button.setNeedsLayout();
}

double verSpace(const ui::Button& button)
{
    // Read as float because setVerSpace stores a float; 0.1 comes back as about 0.1000000015.
    const auto* space = button.associated<float>(kVerSpace);
    return space ? *space : 0.0;
}

void setImageRect(ui::Button& button, const ui::Rect& rect)
{
    installButtonStyle();
    button.setAssociatedValue(kImageRect, rect);
    button.setNeedsLayout();
}

ui::Rect imageRect(const ui::Button& button)
{
    const auto* rect = button.associated<ui::Rect>(kImageRect);
    return rect ? *rect : ui::Rect {};
}

void setTitleRect(ui::Button& button, const ui::Rect& rect)
{
    installButtonStyle();
    button.setAssociatedValue(kTitleRect, rect);
    button.setNeedsLayout();
}

ui::Rect titleRect(const ui::Button& button)
{
    const auto* rect = button.associated<ui::Rect>(kTitleRect);
    return rect ? *rect : ui::Rect {};
}

ui::Rect imageRectForContentRect(const ui::Button& button, const ui::Rect& c, const ui::Rect& image)
{
    const auto* fixed = button.associated<ui::Rect>(kImageRect);
    if (isSet(fixed))
        return *fixed;
    double v = verSpace(button);
    switch (buttonStyle(button)) {
    case 1: {
        ui::Rect title = button.platformTitleRect(c);
        // The image ends where the platform's title ended, and the title starts `v` before the
        // platform's image. With the image at 10–30, the title at 30–90 and a gap of 6, the image
        // moves to 70–90 and the title to 4–64.
        return movedTo(image, title.maxX() - image.width(), image.y());
    }
    case 2: {
        ui::Rect title = button.platformTitleRect(c);
        // For a content height of 80, a title of 20, an image of 30 and a gap of 6, the image
        // starts at 38 and the title, computed below, at 12. The title ends at 32, which leaves
        // the 6.
        return movedTo(image, (c.width() - image.width()) / 2, (c.height() + title.height() - image.height() + v) / 2);
    }
    case 3: {
        ui::Rect title = button.platformTitleRect(c);
        // The gap is absent here because style 3 adds it to the title alone: with the same sizes
        // the image takes 15 to 45 and the title starts at 45 + 6 = 51.
        return movedTo(image, (c.width() - image.width()) / 2, ceilSingle(c.height() - title.height() - image.height()) / 2);
    }
    default:
        return image;
    }
}

ui::Rect titleRectForContentRect(const ui::Button& button, const ui::Rect& c, const ui::Rect& title)
{
    const auto* fixed = button.associated<ui::Rect>(kTitleRect);
    if (isSet(fixed))
        return *fixed;
    double v = verSpace(button);
    int style = buttonStyle(button);
    switch (style) {
    case 1: {
        ui::Rect image = button.platformImageRect(c);
        return movedTo(title, image.minX() - v, title.y());
    }
    case 2:
    case 3: {
        ui::Rect image = button.platformImageRect(c);
        // Measured in a box three times as wide, because the title no longer shares its line with
        // the image and should not be shortened to the room beside it.
        ui::Rect natural = button.platformTitleRect(ui::Rect(0, 0, 3 * c.width(), c.height()));
        // Negative when the title is wider than the content, so it sticks out evenly: 90 in 60
        // gives −15.
        double x = ceilSingle((c.width() - natural.width()) / 2);
        double y = style == 3 ? ceilSingle((c.height() - natural.height() + image.height()) / 2 + v)
                              : ceilSingle((c.height() - natural.height() - image.height() - v) / 2);
        return ui::Rect(x, y, natural.width(), natural.height());
    }
    default:
        return title;
    }
}
