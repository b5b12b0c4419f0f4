#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/circle/FNCircleListModel.h"
#include "firna/common/widgets/DMWaterfallFlowLayout.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NetPager;
enum class NetPagerFooterState;

// "请输入要搜索的内容": the circle's posts found by a text ("circle/find" with `data.text`),
// twenty a page, as the feeds' two-column waterfall of tiles. The search key or "搜索" searches
// (nothing is sent for an empty field); a tile opens its post, a like needs a sign-in and runs
// the search again from page 1. Every request reads the field as it is then; a late page of an
// earlier search never mixes into a new one.
class FNCircleSearchVC : public FNBaseViewController,
                         public ui::TextFieldDelegate,
                         public ui::CollectionViewDataSource,
                         public ui::CollectionViewDelegate,
                         public DMWaterfallFlowLayoutDelegate {
public:
    ~FNCircleSearchVC() override;

    // For tests: the posts found, the page to ask next and the list's footer.
    struct TestView {
        const std::vector<FNCircleListDataModel>& ArrList;
        int64_t page;
        NetPagerFooterState footerState;
    };
    TestView testView() const { return { ArrList, page(), footerState() }; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    int64_t page() const;
    NetPagerFooterState footerState() const;

    // The search key or "搜索": a new search of the field's text (nothing for an empty field).
    void TouchrightBarButton();
    // The next page of the field's current text (load-more).
    void requestcircleListFindWithParam();
    // Page 1 of the field's current text (pull-down).
    void refresh();
    void requestcircleLoveWithItmeId(const std::string& itemId);

    bool textFieldShouldReturn(ui::TextField& field) override;

    long numberOfItemsInSection(ui::CollectionView&, long) override { return static_cast<long>(ArrList.size()); }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override;
    void didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override;

    double heightForItemAtIndexPath(DMWaterfallFlowLayout&, const ui::IndexPath& indexPath, double itemWidth) override;
    std::optional<long> columnCountInSection(DMWaterfallFlowLayout&, long) override { return 2; }
    std::optional<double> columnMarginInSection(DMWaterfallFlowLayout&, long) override { return 5; }
    std::optional<double> rowMarginInSection(DMWaterfallFlowLayout&, long) override { return 5; }
    std::optional<ui::EdgeInsets> edgeInsetsInSection(DMWaterfallFlowLayout&, long) override { return ui::EdgeInsets { 5, 5, 5, 5 }; }

    std::shared_ptr<ui::TextField> searchField;
    std::shared_ptr<ui::CollectionView> CollectionView;
    std::vector<FNCircleListDataModel> ArrList;
    FNCircleListModel model;
    std::shared_ptr<ui::View> emptyView;
    std::shared_ptr<ui::Label> emptyLabel;
    bool m_focused = false;
    void showEmpty(bool empty);
    void makeSearchBar(double W);
    void makeResults();
    void makePager();
    void attachRefresh();
    void makeEmptyView(double W);
    std::shared_ptr<DMWaterfallFlowLayout> m_layout;
    std::shared_ptr<NetPager> m_pager;
    bool m_searched = false;
};
