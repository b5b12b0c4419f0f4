/*
 * Runs the post grid shared by the user home pages. A subclass calls loadGrid with its own fetch,
 * which builds the collection view and the pager; each loaded page then updates the rows in
 * ArrList, the profile in `model` and the header height. The layout and the data source methods
 * read that state back, and the configureHeader and configureCell hooks let the subclass finish
 * each view. Pulling down, a successful like and the subclasses' own reloads meet in
 * refreshHeaderView.
 */
#include "firna/social/friends/FNUserHomeGrid.h"

#include "firna/base/ScreenLinks.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/common/widgets/FNPersonHomeCollectionCell.h"
#include "firna/social/friends/FNPersonHemoHeadView.h"
#include "firna/social/friends/FNPostLike.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>

FNUserHomeGrid::~FNUserHomeGrid() = default;

FNUserHomeGrid::TestView FNUserHomeGrid::testView() const { return { model, ArrList, headerHeight }; }

// Before loadGrid has run there is no pager, and the first page is reported.
int64_t FNUserHomeGrid::page() const { return m_pager ? m_pager->page() : 1; }

void FNUserHomeGrid::loadGrid(NetPager::Fetch fetch, const core::Json& filters, bool endsAtPages)
{
    m_layout = std::make_shared<DMWaterfallFlowLayout>();
    m_layout->setDelegate(this);
    CollectionView = ui::CollectionView::create(view()->bounds(), m_layout);
    CollectionView->setIdentifier("CollectionView");
    CollectionView->setBackgroundColor(colorWithHexString("#F7F7F7"));
    CollectionView->showsHorizontalScrollIndicator = false;
    CollectionView->pagingEnabled = false;
    CollectionView->setDataSource(this);
    CollectionView->setDelegate(this);
    CollectionView->registerCellClass<FNPersonHomeCollectionCell>(FNPersonHomeCollectionCell::reuseIdentifier);
    CollectionView->registerSupplementaryView(ui::CollectionElementKindSectionHeader, FNPersonHemoHeadView::reuseIdentifier,
        [] { return std::make_shared<FNPersonHemoHeadView>(); });
    view()->addSubview(CollectionView);
    // Gives the header a height before any profile has arrived, as if the signature were empty.
    headerHeight = headerHeightFor("");

    FNListKit::Wiring wiring;
    wiring.fetch = std::move(fetch);
    wiring.endsAtPages = endsAtPages;
    wiring.filters = filters;
    wiring.applyRows = FNListKit::rowsInto(ArrList);
    wiring.pageLoaded = core::whileAlive(this, [](FNUserHomeGrid& self, const core::Json& data) {
        self.model = FNMineInfoModel::fromJson(data);
        // Kept in step with the new signature, since the empty view is placed from this stored
        // height.
        self.headerHeight = self.headerHeightFor(self.model.signature);
    });
    // The empty view starts just below the header and reaches the bottom of the screen.
    wiring.placeEmptyView = core::whileAlive(this, [](FNUserHomeGrid& self, LPNoDataView& empty) {
        const ui::ScreenMetrics& screen = ui::Screen::main();
        // Screens of at least 375 by 812 add 44 points below the header height, smaller ones 20.
        // With a header of 300, a 375 by 812 screen gives a top of 344 and a height of 468; a 375
        // by 667 screen gives 320 and 347. The lower bound of 0 keeps the height from going
        // negative when a long signature makes the header taller than the screen.
        const bool tall = screen.width >= 375 && screen.height >= 812;
        const double top = self.headerHeight + (tall ? 44 : 20);
        empty.setFrame(ui::Rect(0, top, screen.width, std::max(0.0, screen.height - top)));
    });
    wiring.controls = FNListKit::Controls::Plain;
    wiring.pullDown = core::whileAlive(this, &FNUserHomeGrid::refreshHeaderView);
    wiring.loadMore = core::whileAlive(this, &FNUserHomeGrid::requestusergetTouUserInfoWithParam);
    m_pager = FNListKit::make(*CollectionView, *view(), std::move(wiring));
}

void FNUserHomeGrid::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    // The bar is hidden only while this page shows; viewWillDisappear brings it back for the
    // screen that follows.
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void FNUserHomeGrid::viewWillDisappear(bool animated)
{
    FNBaseViewController::viewWillDisappear(animated);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

// Needs loadGrid to have run, as does loading more below: neither checks the pager for null.
void FNUserHomeGrid::refreshHeaderView() { m_pager->refresh(); }

void FNUserHomeGrid::requestusergetTouUserInfoWithParam() { m_pager->loadMore(); }

void FNUserHomeGrid::requestcircleLoveWithItmeId(const std::string& itemId)
{
    // The subclass decides through likeNeedsSignIn whether a guest is stopped. A successful like
    // reloads the grid rather than changing the one tile.
    FNLikePostThenReload(*this, itemId, likeNeedsSignIn(), core::whileAlive(this, &FNUserHomeGrid::refreshHeaderView));
}

// MARK: - Grid

double FNUserHomeGrid::heightForItemAtIndexPath(DMWaterfallFlowLayout&, const ui::IndexPath& indexPath, double)
{
    return FNPostTileHeightAt(ArrList, indexPath);
}

std::optional<double> FNUserHomeGrid::heightForHeaderInSection(DMWaterfallFlowLayout&, long)
{
    // Worked out again from the current profile and stored, so the layout and the empty view use
    // the same height.
    headerHeight = headerHeightFor(model.signature);
    return headerHeight;
}

std::shared_ptr<ui::CollectionReusableView> FNUserHomeGrid::viewForSupplementaryElementOfKind(ui::CollectionView& grid, const std::string& kind,
    const ui::IndexPath& indexPath)
{
    auto header = std::dynamic_pointer_cast<FNPersonHemoHeadView>(
        grid.dequeueReusableSupplementaryView(kind, FNPersonHemoHeadView::reuseIdentifier, indexPath));
    // If the dequeued view is not this header type, the cast gives null and the hook is skipped.
    if (header)
        configureHeader(*header);
    return header;
}

std::shared_ptr<ui::CollectionViewCell> FNUserHomeGrid::cellForItemAtIndexPath(ui::CollectionView& grid, const ui::IndexPath& indexPath)
{
    auto cell = FNDequeuePostTile(grid, indexPath);
    const auto* post = FNPostAt(ArrList, indexPath);
    // An index path without a post in ArrList gets the cell back unfilled, with no block assigned
    // here.
    if (!cell || !post)
        return cell;
    cell->setModel(*post);
    cell->loveButtonClick = core::whileAlive(this, &FNUserHomeGrid::requestcircleLoveWithItmeId);
    // Runs last, so a subclass can override what setModel has set.
    configureCell(*cell);
    return cell;
}

void FNUserHomeGrid::didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath)
{
    // A tap whose index path has no post opens nothing.
    if (const auto* post = FNPostAt(ArrList, indexPath))
        ScreenLinks::openPost(*this, post->type, post->itemId);
}
