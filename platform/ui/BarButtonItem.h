#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {

enum class BarButtonItemStyle { Plain,
    Done };

// An item of a navigation bar: a title or an image with an action, or a custom view (a button
// the screen made itself). The bar turns it into a view; tapping that view runs the action.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    using Action = std::function<void(BarButtonItem&)>;

    static std::shared_ptr<BarButtonItem> create(const std::string& title, Action action = {});
    static std::shared_ptr<BarButtonItem> create(ImagePtr image, Action action = {});
    static std::shared_ptr<BarButtonItem> createWithCustomView(std::shared_ptr<View> view);

    std::string title;
    ImagePtr image;
    BarButtonItemStyle style = BarButtonItemStyle::Plain;
    std::optional<Color> tintColor;
    bool enabled = true;
    int tag = 0;
    std::shared_ptr<View> customView;
    Action action;

    // Runs the action (what a tap on the item's view does).
    void trigger();
};

}
