#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <memory>

// The header of the user's own home page. For now it carries the entries to the user's
// favourites, viewing history and likes; the profile block comes with the home page of the
// social area.
class FNPersonHemoHeadView : public ui::View {
public:
    explicit FNPersonHemoHeadView(ui::Rect frame = {});

    std::shared_ptr<ui::Button> storeButton;
    std::shared_ptr<ui::Button> historyButton;
    std::shared_ptr<ui::Button> favoriteButton;
    std::shared_ptr<ui::Button> sixinButton; // private messages

    // Each pushes the list of its kind (1 favourites, 2 viewing history, 3 likes) on the
    // navigation stack of the screen on top.
    void StoreButtonClick(ui::Button& sender);
    void historyButtonClick(ui::Button& sender);
    void favoriteButtonClick(ui::Button& sender);
    // Pushes the private-message list on the navigation stack of the screen on top.
    void sixinButtonClickEvent(ui::Button& sender);

    void layoutSubviews() override;

private:
    static void pushList(int type);
};
