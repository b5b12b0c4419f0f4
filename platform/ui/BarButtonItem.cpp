/*
 * Builds bar items around a title, an image or a custom view, and runs an item's action if there
 * is one and the item is enabled.
 */
#include "platform/ui/BarButtonItem.h"

namespace ui {

std::shared_ptr<BarButtonItem> BarButtonItem::create(const std::string& title, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->title = title;
    item->action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::create(ImagePtr image, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->image = std::move(image);
    item->action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createWithCustomView(std::shared_ptr<View> view)
{
    auto item = std::make_shared<BarButtonItem>();
    item->customView = std::move(view);
    return item;
}

void BarButtonItem::trigger()
{
    // Keeps the item alive if the action drops the last other reference to it.
    auto keep = shared_from_this();
    if (enabled && action)
        action(*this);
}

}
