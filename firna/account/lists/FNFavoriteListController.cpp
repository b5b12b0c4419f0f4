/*
 * Shows one of three post lists in a waterfall grid: favourites, viewing history or likes. The
 * type must be set before the view loads, since viewDidLoad takes the title and the request from
 * it. There the grid is wired to a pager, which fetches pages, puts their rows into ArrList and
 * triggers the reload; the cell, height and tap methods all read that same ArrList. Returning to
 * the screen or removing a favourite makes the pager refresh.
 */
#include "firna/account/lists/FNFavoriteListController.h"
#include "firna/base/ScreenLinks.h"
#include "firna/common/DeviceUtils.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/common/widgets/FNPersonHomeCollectionCell.h"
#include "firna/net/ApiClients.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetPager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/social/chat/FNMyPrivateMsgVC.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

ApiPath FNFavoriteListController::listPathForType(int64_t type)
{
    switch (type) {
    case 2:
        return api_paths::circleFindRecord;
    case 3:
        return api_paths::circleFindLove;
    // An unknown type loads the favourites, while titleForType gives it an empty title, so a new
    // type needs a case in both methods.
    default:
        return api_paths::circleFindCollection;
    }
}

std::string FNFavoriteListController::titleForType(int64_t type)
{
    switch (type) {
    case 1:
        return "我的收藏";
    case 2:
        return "历史查看";
    case 3:
        return "喜欢";
    default:
        return "";
    }
}

int64_t FNFavoriteListController::page() const
{
    // The pager is made in viewDidLoad; until then the page counts as 1.
    return m_pager ? m_pager->page() : 1;
}

const std::shared_ptr<ui::CollectionView>& FNFavoriteListController::CollectionView()
{
    // The grid is made on first use and then reused. Methods that must not create it, such as
    // setModel, test m_collectionView directly.
    if (!m_collectionView) {
        m_layout = std::make_shared<DMWaterfallFlowLayout>();
        // The screen is the layout's delegate as well as the grid's, because the layout asks it
        // for the height of each tile.
        m_layout->setDelegate(this);
        m_collectionView = ui::CollectionView::create({}, m_layout);
        m_collectionView->setIdentifier("CollectionView");
        m_collectionView->setBackgroundColor(colorWithHexString("#F7F7F7"));
        m_collectionView->showsHorizontalScrollIndicator = false;
        m_collectionView->pagingEnabled = false;
        m_collectionView->setDataSource(this);
        m_collectionView->setDelegate(this);
        // The class has to be registered under its reuse identifier before the first tile is
        // dequeued.
        m_collectionView->registerCellClass<FNPersonHomeCollectionCell>(FNPersonHomeCollectionCell::reuseIdentifier);
    }
    return m_collectionView;
}

void FNFavoriteListController::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (auto* navigation = navigationController()) {
        // The clear image lets the grey of the view show through the bar. The screen may also
        // stand without a navigation stack, hence the checks.
        if (auto* bar = navigation->navigationBarFor(*this))
            bar->setBackgroundImage(ui::Image::withColor(ui::Color::clear()));
    }
    setTitle(titleForType(type));
    // One grey from the status bar to the bottom: the bar, the band above it and the grid.
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F7F7F7"));

    const ui::Rect bounds = view()->bounds();
    auto& grid = CollectionView();
    // Leaves 12 points free above and below: a view 800 high gets a grid of 776.
    grid->setFrame(ui::Rect(0, 12, bounds.width(), bounds.height() - 24));
    view()->addSubview(grid);

    // The path is fixed here and copied into the closure, so changing the type later does not
    // redirect a pager that already exists.
    const ApiPath path = listPathForType(type);
    FNListKit::Wiring wiring;
    // Captures the path and not the screen; the reply is logged and passed on unchanged through
    // `done`, which the pager waits for.
    wiring.fetch = [path](const NetPager::PageRequest& request, NetResponseHandle done) {
        apiClients().circle.send(path, request.params(),
            [path, done = std::move(done)](bool success, const core::Json& reply) {
                core::logLine(std::string(path.path) + ": " + (success ? core::dumpJson(reply) : "failed"));
                done(success, reply);
            });
    };
    // Without this the tiles would stay empty, since the data source methods count and read
    // ArrList and not `model`.
    wiring.applyRows = FNListKit::rowsInto(ArrList);
    // The callbacks that use the screen go through whileAlive, because a reply may come after the
    // screen has closed.
    wiring.pageLoaded = core::whileAlive(this, [](FNFavoriteListController& self, const core::Json& data) {
        self.model = FNFavoriteListModel::fromJson(data);
    });
    // Passing the member to its own setter assigns it to itself; the call is made for the grid
    // reload that setModel does.
    wiring.reloadData = core::whileAlive(this, [](FNFavoriteListController& self) { self.setModel(self.model); });
    wiring.showToast = core::whileAlive(this, &FNFavoriteListController::showToast);
    // The empty-list view sits on the grid from below the status bar to the bottom of the screen.
    wiring.placeEmptyView = core::whileAlive(this, [](FNFavoriteListController& self, LPNoDataView& empty) {
        const ui::ScreenMetrics& screen = ui::Screen::main();
        // The height is reduced by the same `top`, so the view's lower edge lands at the screen
        // height.
        const double top = self.headerHeight + DeviceUtils::StatusBarHeight();
        empty.setFrame(ui::Rect(0, top, screen.width, screen.height - top));
    });
    wiring.controls = FNListKit::Controls::Plain;
    wiring.loadMore = core::whileAlive(this, &FNFavoriteListController::requestusergetTouUserInfoWithParam);
    // The wiring is moved into the pager here, so everything has to be set on it before this line.
    m_pager = FNListKit::make(*grid, *view(), std::move(wiring));

    m_pager->refresh();
}

void FNFavoriteListController::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    // The first appearance is skipped because viewDidLoad has just started a refresh. Later ones,
    // such as coming back from an opened post, reload the list so that changes made there show up.
    if (m_appeared && m_pager)
        m_pager->refresh();
    m_appeared = true;
}

void FNFavoriteListController::requestusergetTouUserInfoWithParam()
{
    // A call before the view has loaded finds no pager and does nothing.
    if (m_pager)
        m_pager->loadMore();
}

void FNFavoriteListController::setModel(const FNFavoriteListModel& newModel)
{
    model = newModel;
    // The model can be set before the grid exists; it is then stored without a reload.
    if (m_collectionView)
        m_collectionView->reloadData();
}

void FNFavoriteListController::requestcircleCollectionWithParamWithItemId(const std::string& itemId)
{
    apiClients().circle.requestcircleCollectionWithParam(core::Json { { "id", itemId } },
        core::whileAlive(this, [](FNFavoriteListController& self, bool success, const core::Json& reply) {
            core::logLine(std::string("circle/collection: ") + (success ? core::dumpJson(reply) : "failed"));
            // Failure and refusal end in a toast and leave the list alone; the code after both
            // checks runs for status 200.
            if (!success)
                return self.showToast(FNRequestErrorModel::failureText(reply));
            if (NetResponseEnvelope::statusOf(reply) != 200)
                return self.showToast(NetResponseEnvelope::msgOf(reply));
            const ui::ScreenMetrics& screen = ui::Screen::main();
            // Centres a 180 × 90 message: on a 375 × 812 screen it starts at x 97.5 and y 361.
            showCustomToastMessage(*self.view(), "已取消收藏", ui::Rect((screen.width - 180) / 2, (screen.height - 90) / 2, 180, 90));
            // The row is not taken out of ArrList here; the refresh fetches the list again, so
            // rows and tiles change together.
            self.m_pager->refresh();
        }));
}

void FNFavoriteListController::TouchrightBarButton(ui::Button&)
{
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<FNMyPrivateMsgVC>(), true);
}

void FNFavoriteListController::showToast(const std::string& text)
{
    // An empty text shows no toast.
    if (!text.empty())
        showLoadingMeg(*view(), text, 1);
}

long FNFavoriteListController::numberOfItemsInSection(ui::CollectionView&, long)
{
    return static_cast<long>(ArrList.size());
}

std::shared_ptr<ui::CollectionViewCell> FNFavoriteListController::cellForItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath)
{
    auto cell = FNDequeuePostTile(collectionView, indexPath);
    const auto* post = FNPostAt(ArrList, indexPath);
    // Without a post for this position the tile is returned unfilled, and without a tile there is
    // nothing to fill.
    if (!cell || !post)
        return cell;
    cell->setFModel(*post);
    cell->type = 1;
    // The like button gets an empty function, so a tap on it changes nothing in these lists.
    cell->loveButtonClick = [](const std::string&) {};
    // Removing a favourite makes sense in the favourites list alone, so type 1 shows the button
    // and connects it to the request with the tapped post's id.
    if (type == 1) {
        cell->collectionButton->setHidden(false);
        cell->cancelCollectionClick = core::whileAlive(this, [](FNFavoriteListController& self, const FNCircleOneModel& post) {
            self.requestcircleCollectionWithParamWithItemId(post.itemId);
        });
    } else {
        // Tiles are reused, so a callback left from earlier use is cleared.
        cell->cancelCollectionClick = nullptr;
    }
    return cell;
}

void FNFavoriteListController::didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath)
{
    // A position without a post is ignored. The type passed on is the post's own, not the type of
    // this list.
    if (const auto* post = FNPostAt(ArrList, indexPath))
        ScreenLinks::openPost(*this, post->type, post->itemId);
}

double FNFavoriteListController::heightForItemAtIndexPath(DMWaterfallFlowLayout&, const ui::IndexPath& indexPath, double)
{
    // Heights come from the same rows as the tiles, so ArrList must not change without a reload,
    // or the layout and the tiles would disagree.
    return FNPostTileHeightAt(ArrList, indexPath);
}
