#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/common/FNCircleListDataModel.h"
#include "firna/common/widgets/DMWaterfallFlowLayout.h"
#include "firna/net/NetPager.h"
#include "firna/social/friends/FNMineInfoModel.h"
#include "platform/ui/CollectionView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class FNPersonHomeCollectionCell;
class FNPersonHemoHeadView;

// What a user's home page is made of, the own one and another user's alike: the profile header
// (FNPersonHemoHeadView) above a two-column waterfall of the user's posts (tiles 5 apart, no
// insets), twenty to a page from the profile reply's `pageVo`; the navigation bar hidden while
// it shows; pull-down loads page 1, load-more the next; the empty view just below the header; a
// tile opens its post, its like button likes it and loads page 1 again.
class FNUserHomeGrid : public FNBaseViewController,
                       public ui::CollectionViewDataSource,
                       public ui::CollectionViewDelegate,
                       public DMWaterfallFlowLayoutDelegate {
public:
    ~FNUserHomeGrid() override;

    // For tests: the profile, the posts the grid holds and the header's height.
    struct TestView {
        const FNMineInfoModel& model;
        const std::vector<FNCircleListDataModel>& ArrList;
        double headerHeight;
    };
    TestView testView() const;

protected:
    // Builds the grid and its pager: pages come from `fetch` with `filters`; `endsAtPages` stops
    // load-more at the reply's page count.
    void loadGrid(NetPager::Fetch fetch, const core::Json& filters, bool endsAtPages);
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // What differs between the two homes.
    virtual double headerHeightFor(const std::string& signature) const = 0;
    virtual void configureHeader(FNPersonHemoHeadView& header) = 0;
    virtual void configureCell(FNPersonHomeCollectionCell&) { }
    virtual bool likeNeedsSignIn() const { return false; }

    // Page 1 again (pull-down, like, follow …).
    void refreshHeaderView();

    FNMineInfoModel model;
    std::shared_ptr<ui::CollectionView> CollectionView;

private:
    // The next page to ask for.
    int64_t page() const;
    // The page of the counter (load-more).
    void requestusergetTouUserInfoWithParam();
    void requestcircleLoveWithItmeId(const std::string& itemId);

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

    std::vector<FNCircleListDataModel> ArrList;
    double headerHeight = 0;
    std::shared_ptr<DMWaterfallFlowLayout> m_layout;
    std::shared_ptr<NetPager> m_pager;
};
