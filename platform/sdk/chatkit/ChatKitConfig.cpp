/*
 * Keeps one process-wide configuration for the chat kit and works out from it which items the
 * "more" menu shows. slot() owns the object; shared() and install() both go through it, so a
 * replacement takes effect at the next shared() call. Hidden items belong to the configuration
 * object, so installing another one drops them.
 */
#include "platform/sdk/chatkit/ChatKitConfig.h"

#include "platform/core/Log.h"

namespace chatkit {

namespace {
    std::shared_ptr<ChatKitConfig>& slot()
    {
        static std::shared_ptr<ChatKitConfig> instance = std::make_shared<ChatKitConfig>();
        return instance;
    }
    constexpr MoreMenuItem kAllItems[] = { MoreMenuItem::Album, MoreMenuItem::TakePhoto, MoreMenuItem::RecordVideo,
        MoreMenuItem::File, MoreMenuItem::AudioCall, MoreMenuItem::VideoCall, MoreMenuItem::CustomWelcome };
}

ChatKitConfig& ChatKitConfig::shared()
{
    return *slot();
}

void ChatKitConfig::install(std::shared_ptr<ChatKitConfig> instance)
{
    // A null instance installs a fresh default, so shared() has an object to dereference.
    // References taken from shared() earlier may dangle after this.
    slot() = instance ? std::move(instance) : std::make_shared<ChatKitConfig>();
}

void ChatKitConfig::hideItemsInMoreMenu(const std::set<MoreMenuItem>& items)
{
    for (auto item : items) {
        m_hidden.insert(item);
        core::log("[ChatKit] more menu hides %s", moreMenuItemName(item));
    }
}

std::vector<MoreMenuItem> ChatKitConfig::moreMenuItems() const
{
    std::vector<MoreMenuItem> items;
    // Walking kAllItems rather than the set fixes the order; an item left out of that array is not
    // listed.
    for (auto item : kAllItems)
        if (!isHidden(item))
            items.push_back(item);
    return items;
}

const char* moreMenuItemName(MoreMenuItem item)
{
    switch (item) {
    case MoreMenuItem::Album:
        return "album";
    case MoreMenuItem::TakePhoto:
        return "takePhoto";
    case MoreMenuItem::RecordVideo:
        return "recordVideo";
    case MoreMenuItem::File:
        return "file";
    case MoreMenuItem::AudioCall:
        return "audioCall";
    case MoreMenuItem::VideoCall:
        return "videoCall";
    case MoreMenuItem::CustomWelcome:
        return "customWelcome";
    }
    return "unknown";
}

}
