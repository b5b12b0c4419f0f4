#pragma once

#include "firna/social/friends/FNFriendInfoModel.h"
#include "firna/social/friends/FNMineInfoModel.h"
#include "firna/social/friends/FNPersonHemoHeadView.h"
#include "firna/social/friends/FNUserHomeGrid.h"
#include "platform/core/NotificationCenter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FNFocusListView;
class FNPersonFriendListView;
class FNPersonHomeCollectionCell;
namespace popup {
class PopupPresenter;
}

// The signed-in user's own home page: the user's posts in a two-column waterfall under the
// profile header (type 1), reloaded from page 1 on every appearance and every
// "personInfoChangedSuccess". Posts can be opened, liked (signed in) and deleted (after a
// confirmation); the header opens the friends panel and the follows panel as bottom sheets.
class FNPersonalHomeVC : public FNUserHomeGrid {
public:
    ~FNPersonalHomeVC() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The header as high as heightForSignature says; a tile shows its delete button.
    double headerHeightFor(const std::string& signature) const override;
    void configureHeader(FNPersonHemoHeadView& header) override;
    void configureCell(FNPersonHomeCollectionCell& cell) override;
    bool likeNeedsSignIn() const override { return true; }

private:
    void deleteItemWithId(const FNCircleListDataModel& post);
    void siXinButtonClickWithUserId(const FNFriendInfoModel& friendInfo);
    void addNewFriendClickWithPhoneNumber(const std::string& phone);
    void personalFriendsButtonClick();
    void focusButtonClick();

    // Presents a panel as a bottom sheet over this screen.
    std::weak_ptr<popup::PopupPresenter> presentSheet(const std::shared_ptr<ui::View>& panel);
    void closeFriendsSheet();
    // The one-second toast of a reply that is not a success; true then.
    bool refused(bool success, const core::Json& reply);

    std::shared_ptr<FNPersonFriendListView> friendView;
    std::shared_ptr<FNFocusListView> focusView;
    core::ObserverToken m_changed;
    std::weak_ptr<popup::PopupPresenter> m_friendsSheet;
};
