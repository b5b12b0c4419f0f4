#pragma once

#include "firna/account/lists/FNFavoriteListModel.h"
#include "firna/base/FNBaseViewController.h"
#include "firna/common/FNCircleOneModel.h"
#include "firna/common/widgets/DMWaterfallFlowLayout.h"
#include "firna/net/ApiPaths.h"

#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NetPager;

// "我的收藏", "历史查看" and "喜欢": the signed-in user's favourite, viewed and liked posts in a
// two-column waterfall of post tiles. In the favourites each tile carries a cancel-favourite
// button; a tap on a tile opens the post.
class FNFavoriteListController : public FNBaseViewController,
                                 public ui::CollectionViewDataSource,
                                 public ui::CollectionViewDelegate,
                                 public DMWaterfallFlowLayoutDelegate {
public:
    // The list kind, set before the screen loads: 1 favourites, 2 viewing history, 3 likes.
    void setType(int64_t newType) { type = newType; }
    int64_t type = 0;

    // For tests: the rows shown, the last page received and the next page to ask for.
    struct TestView {
        const std::vector<FNCircleOneModel>& ArrList;
        const FNFavoriteListModel& model;
        int64_t page;
    };
    TestView testView() const { return { ArrList, model, page() }; }

    // Opens the private messages. No control of this screen is connected to it; it stays public
    // for whoever connects one.
    void TouchrightBarButton(ui::Button& sender);

    // The list path and title of a list kind.
    static ApiPath listPathForType(int64_t type);
    static std::string titleForType(int64_t type);

    // Collection view.
    long numberOfItemsInSection(ui::CollectionView&, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override;
    void didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override;

    // Waterfall: 2 columns 5 points apart, rows 5 points apart, no insets.
    double heightForItemAtIndexPath(DMWaterfallFlowLayout&, const ui::IndexPath& indexPath, double itemWidth) override;
    std::optional<long> columnCountInSection(DMWaterfallFlowLayout&, long) override { return 2; }
    std::optional<double> columnMarginInSection(DMWaterfallFlowLayout&, long) override { return 5; }
    std::optional<double> rowMarginInSection(DMWaterfallFlowLayout&, long) override { return 5; }
    std::optional<ui::EdgeInsets> edgeInsetsInSection(DMWaterfallFlowLayout&, long) override { return ui::EdgeInsets {}; }

protected:
    void viewDidLoad() override;
    // Back on the list (from a post opened from it): page 1 again, so that the list shows what the
    // server holds now (a favourite cancelled on the post is gone).
    void viewWillAppear(bool animated) override;

private:
    bool m_appeared = false; // shown once already: a later appearance reloads
    // The next page to ask for.
    int64_t page() const;
    // The grid, made on first use.
    const std::shared_ptr<ui::CollectionView>& CollectionView();

    // Asks the page of the current counter.
    void requestusergetTouUserInfoWithParam();
    // Cancels the favourite of one post.
    void requestcircleCollectionWithParamWithItemId(const std::string& itemId);
    void setModel(const FNFavoriteListModel& newModel);
    void showToast(const std::string& text);

    // The rows shown.
    std::vector<FNCircleOneModel> ArrList;
    // The last page received.
    FNFavoriteListModel model;
    // The empty-list view starts below this height (0 on this screen).
    double headerHeight = 0;
    // Declared for the grid's header; never made on this screen.
    std::shared_ptr<ui::Button> friendButton, followButton, privateMsgButton;

    std::shared_ptr<ui::CollectionView> m_collectionView;
    std::shared_ptr<DMWaterfallFlowLayout> m_layout;
    std::shared_ptr<NetPager> m_pager;
};
