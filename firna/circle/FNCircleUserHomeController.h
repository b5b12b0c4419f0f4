#pragma once

#include "firna/app/FNBaseViewController.h"
#include "firna/circle/FNCircleListDataModel.h"
#include "firna/common/widgets/DMWaterfallFlowLayout.h"
#include "firna/skiing/FNMedalListModel.h"
#include "firna/social/friends/FNMineInfoModel.h"
#include "platform/ui/CollectionView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NetPager;

// Another user's circle page: that user's personal header (profile, counts, earned medals,
// follow and private-message buttons, back) above a two-column waterfall of the user's posts,
// twenty to a page from "user/getTouUserInfo" (the posts come in the profile's `pageVo`). A post
// opens its details; its like button, a follow and a pull-down load page 1 again.
class FNCircleUserHomeController : public FNBaseViewController,
                                   public ui::CollectionViewDataSource,
                                   public ui::CollectionViewDelegate,
                                   public DMWaterfallFlowLayoutDelegate {
public:
    ~FNCircleUserHomeController() override;

    void setUserUid(std::string uid) { m_userUid = std::move(uid); }
    const std::string& userUid() const { return m_userUid; }
    // The follow state as the opener knew it; the page shows the one its profile brings (`con`).
    int64_t concern = 0;
    void setConcern(int64_t value) { concern = value; }

    int64_t page() const;
    FNMineInfoModel model;
    std::vector<FNCircleListDataModel> ArrList;
    FNMedalListModel medalModel;
    std::vector<std::string> medalLists;
    double headerHeight = 0;
    std::shared_ptr<ui::CollectionView> CollectionView;

    // The header's height: the signature wrapped at the screen width less 68 design points in
    // the 14-point system font, plus 257 design points, plus 44.
    static double headerHeightFor(const std::string& signature, double screenWidth);

    // Page 1 again (pull-down, like, follow).
    void refreshHeaderView();
    // The page of the counter (load-more).
    void requestusergetTouUserInfoWithParam();
    void requestMedals();
    void requestcircleLoveWithItmeId(const std::string& itemId);
    void followButtonClick();
    void chatButtonClick();

    long numberOfItemsInSection(ui::CollectionView&, long) override { return static_cast<long>(ArrList.size()); }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override;
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(ui::CollectionView&, const std::string& kind,
        const ui::IndexPath&) override;
    void didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override;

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
    std::string m_userUid;
    std::shared_ptr<DMWaterfallFlowLayout> m_layout;
    std::shared_ptr<NetPager> m_pager;
};
