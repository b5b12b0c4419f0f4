#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Color;
class ViewController;
}
struct FNUserServiceInfoModel;

// The one way a screen opens a screen of a room above it. A room may include the screen of a
// room below it to open it; the other way round it asks here, so no two folders include each
// other. The composition root fills in every maker at start (AppClassRegistry::registerAll); a
// maker that is not set gives null and the tap does nothing.
struct ScreenLinks {
    using Screen = std::shared_ptr<ui::ViewController>;

    // The user's favourites (1), history (2) or likes (3) list.
    std::function<Screen(int type)> favoriteList;
    // The user's own personal data.
    std::function<Screen()> personalData;
    // A course's details, from the course's record.
    std::function<Screen(const FNUserServiceInfoModel& course)> courseDetails;
    // The ski-assist centre.
    std::function<Screen()> aidCenter;
    // A post's screen for its type (an image post "2", a video post "1") and id; null for another type.
    std::function<Screen(const std::string& type, const std::string& itemId)> postScreen;
    // The wallet.
    std::function<Screen()> myWallet;
    // Account security and the personal home page's background picture (the settings screen).
    std::function<Screen()> accountSecurity;
    std::function<Screen()> backgroundPicture;
    // The block list (the private-message list).
    std::function<Screen()> blockList;
    // Shows the colour wheel popup titled `title`; `chosen` gets the colour picked.
    std::function<void(const std::string& title, std::function<void(const ui::Color&)> chosen)> showColorPicker;

    static ScreenLinks& shared();

    // Pushes `screen` on the navigation stack of the screen on top, when both are there.
    static void pushOnTop(const Screen& screen);
    // Pushes the post's screen (postScreen) on the stack of `from`, when both are there.
    static void openPost(ui::ViewController& from, const std::string& type, const std::string& itemId);
};
