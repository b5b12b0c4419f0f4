#pragma once

#include "firna/app/FNBaseViewController.h"
#include "firna/circle/FNCircleOneModel.h"
#include "firna/common/widgets/DMWaterfallFlowLayout.h"
#include "firna/social/friends/FNFriendInfoModel.h"
#include "firna/social/friends/FNMineInfoModel.h"
#include "firna/social/friends/FNPersonHemoHeadView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/CollectionView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FNFocusListView;
class FNPersonFriendListView;
class NetPager;
namespace popup {
class PopupPresenter;
}

// The signed-in user's own home page: the user's posts in a two-column waterfall under the
// profile header (type 1), reloaded from page 1 on every appearance and every
// "personInfoChangedSuccess". Posts can be opened, liked (signed in) and deleted (after a
// confirmation); the header opens the friends panel and the follows panel as bottom sheets.
class FNPersonalHomeVC : public FNBaseViewController,
                         public ui::CollectionViewDataSource,
                         public ui::CollectionViewDelegate,
                         public DMWaterfallFlowLayoutDelegate {
public:
    ~FNPersonalHomeVC() override;

    // The next page to ask for.
    int64_t page() const;
    FNMineInfoModel model;
    std::vector<FNCircleListDataModel> ArrList;
    double headerHeight = 0;
    std::shared_ptr<ui::CollectionView> CollectionView;
    std::shared_ptr<FNPersonFriendListView> friendView;
    std::shared_ptr<FNFocusListView> focusView;

    // The page of the current counter.
    void requestusergetTouUserInfoWithParam();
    // Page 1 again.
    void refreshHeaderView();
    void deleteItemWithId(const FNCircleListDataModel& post);
    void requestcircleLoveWithItmeId(const std::string& itemId);
    void siXinButtonClickWithUserId(const FNFriendInfoModel& friendInfo);
    void addNewFriendClickWithPhoneNumber(const std::string& phone);
    void personalFriendsButtonClick();
    void focusButtonClick();

    long numberOfItemsInSection(ui::CollectionView&, long) override { return static_cast<long>(ArrList.size()); }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override;
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(ui::CollectionView&, const std::string& kind,
        const ui::IndexPath&) override;
    void didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override;

    // Waterfall: 2 columns and rows 5 points apart, no insets; image posts 330 high, others 365;
    // the header as high as heightForSignature says.
    double heightForItemAtIndexPath(DMWaterfallFlowLayout&, const ui::IndexPath& indexPath, double itemWidth) override;
    std::optional<double> heightForHeaderInSection(DMWaterfallFlowLayout&, long) override;
    std::optional<long> columnCountInSection(DMWaterfallFlowLayout&, long) override { return 2; }
    std::optional<double> columnMarginInSection(DMWaterfallFlowLayout&, long) override { return 5; }
    std::optional<double> rowMarginInSection(DMWaterfallFlowLayout&, long) override { return 5; }
    std::optional<ui::EdgeInsets> edgeInsetsInSection(DMWaterfallFlowLayout&, long) override { return ui::EdgeInsets {}; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    // Presents a panel as a bottom sheet over this screen.
    std::weak_ptr<popup::PopupPresenter> presentSheet(const std::shared_ptr<ui::View>& panel);
    void closeFriendsSheet();
    // The one-second toast of a reply that is not a success; true then.
    bool refused(bool success, const core::Json& reply);

    std::shared_ptr<DMWaterfallFlowLayout> m_layout;
    std::shared_ptr<NetPager> m_pager;
    core::ObserverToken m_changed;
    std::weak_ptr<popup::PopupPresenter> m_friendsSheet;
};
