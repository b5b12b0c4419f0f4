#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/circle/FNCircleListModel.h"
#include "firna/common/FNCircleListDataModel.h"
#include "firna/common/widgets/DMWaterfallFlowLayout.h"
#include "platform/core/NotificationCenter.h"
#include "platform/sdk/category/CategoryTitleBar.h"
#include "platform/ui/CollectionView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class NetPager;
namespace ui {
class ScrollView;
}

// One feed of the circle tab: the latest posts (type 1, "最新") or the hot posts (type 2, "热门")
// in a two-column waterfall, twenty to a page from "circle/find". It reloads page 1 each time it
// is about to appear and on every "haveNewCircleData"; a tile opens its post (signed in), and its
// like button toggles the like and reloads page 1. A reply counts only for the request that asked:
// a reply older than the latest reload changes nothing.
class FNCircleListVC : public FNBaseViewController,
                       public ui::CollectionViewDataSource,
                       public ui::CollectionViewDelegate,
                       public DMWaterfallFlowLayoutDelegate,
                       public category::ListViewDelegate {
public:
    ~FNCircleListVC() override;

    // 1 latest, 2 hot; set before the view loads.
    void setType(int64_t type) { m_type = type; }
    int64_t type() const { return m_type; }

    // Page 1 again; the pull-down header of `scrollView` (when given) ends with the reply.
    void reloadCollectionViewData(ui::ScrollView* scrollView);

    // For tests: the posts loaded and the page to ask next.
    struct TestView {
        const std::vector<FNCircleListDataModel>& ArrList;
        int64_t page;
    };
    TestView testView() const { return { ArrList, page() }; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    // The page to ask next.
    int64_t page() const;
    // Page 1 again, ending no header.
    void refreshDataSource();
    // The page of the counter; the header of `scrollView` (when given) ends with the reply.
    void requestcircleListFindWithParam(ui::ScrollView* scrollView);
    // The like toggle of a post (no sign-in test); an empty id sends nothing.
    void requestcircleLoveWithItmeId(const std::string& itemId);

    // The pager's list protocol.
    ui::View& listView() override { return *view(); }
    ui::ScrollView& listScrollView() override;
    void listViewDidScrollCallback(std::function<void(ui::ScrollView&)> callback) override { listScrollViewDidScroll = std::move(callback); }

    long numberOfItemsInSection(ui::CollectionView&, long) override { return static_cast<long>(ArrList.size()); }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override;
    void didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // Waterfall: 2 columns, 5 points between columns and rows and around the section; image posts
    // 330 high, any other 365.
    double heightForItemAtIndexPath(DMWaterfallFlowLayout&, const ui::IndexPath& indexPath, double itemWidth) override;
    std::optional<long> columnCountInSection(DMWaterfallFlowLayout&, long) override { return 2; }
    std::optional<double> columnMarginInSection(DMWaterfallFlowLayout&, long) override { return 5; }
    std::optional<double> rowMarginInSection(DMWaterfallFlowLayout&, long) override { return 5; }
    std::optional<ui::EdgeInsets> edgeInsetsInSection(DMWaterfallFlowLayout&, long) override
    {
        return ui::EdgeInsets { 5, 5, 5, 5 };
    }

    void ensureLoaded();

    std::vector<FNCircleListDataModel> ArrList;
    FNCircleListModel model;
    std::shared_ptr<ui::CollectionView> CollectionView;
    std::function<void(ui::ScrollView&)> listScrollViewDidScroll;

    int64_t m_type = 1;
    std::shared_ptr<DMWaterfallFlowLayout> m_layout;
    std::shared_ptr<NetPager> m_pager;
    std::weak_ptr<ui::ScrollView> m_headerToEnd;
    core::ObserverToken m_newPosts;
};
