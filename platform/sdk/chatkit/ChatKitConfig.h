#pragma once

#include "platform/ui/Color.h"

#include <memory>
#include <set>
#include <vector>

namespace chatkit {

// Items of the chat input's "more" menu, in the order the kit shows them.
enum class MoreMenuItem {
    Album,
    TakePhoto,
    RecordVideo,
    File,
    AudioCall,
    VideoCall,
    CustomWelcome, // the kit's custom welcome message
};

// Stand-in for the chat kit's classic configuration.
class ChatKitConfig {
public:
    static ChatKitConfig& shared();
    static void install(std::shared_ptr<ChatKitConfig> instance);

    // Hides the given items of the "more" menu (adds to those hidden before).
    void hideItemsInMoreMenu(const std::set<MoreMenuItem>& items);
    bool isHidden(MoreMenuItem item) const { return m_hidden.count(item) != 0; }
    // The items the menu shows, in order.
    std::vector<MoreMenuItem> moreMenuItems() const;

    // The user's own message bubbles: this colour with white text (the app sets its own colour).
    ui::Color ownBubbleColor = ui::Color::rgb255(0x4C, 0xB8, 0x4A);

private:
    std::set<MoreMenuItem> m_hidden;
};

const char* moreMenuItemName(MoreMenuItem item);

}
