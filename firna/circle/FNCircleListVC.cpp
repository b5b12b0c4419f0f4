/*
 * Shows one feed as a waterfall of post tiles whose rows come from a pager. viewDidLoad ties the
 * grid, the pager and the new-post notification together; from then on reloads go through the
 * pager's refresh() and further pages through its loadMore(). The loaded rows land in ArrList,
 * which the layout and cell callbacks read by index. The pager exists only once the view has
 * loaded, so the methods that use it force the load first. A pull-down header outside this screen
 * is remembered weakly and ended when the replies end.
 */
#include "firna/circle/FNCircleListVC.h"

#include "firna/base/AppRoot.h"
#include "firna/circle/FNPostScreens.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/common/widgets/FNPersonHomeCollectionCell.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "firna/social/friends/FNPostLike.h"

#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/refresh/RefreshHeader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

FNCircleListVC::~FNCircleListVC() = default;

// Before the view loads there is no pager, and the page to ask next is the first.
int64_t FNCircleListVC::page() const { return m_pager ? m_pager->page() : 1; }

ui::ScrollView& FNCircleListVC::listScrollView()
{
    ensureLoaded();
    return *CollectionView;
}

void FNCircleListVC::ensureLoaded()
{
    // Asking for view() runs viewDidLoad, which creates CollectionView and m_pager; without this,
    // a call made before the feed was first shown would dereference null.
    if (!isViewLoaded())
        view();
}

void FNCircleListVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    m_layout = std::make_shared<DMWaterfallFlowLayout>();
    m_layout->setDelegate(this);
    CollectionView = ui::CollectionView::create(view()->bounds(), m_layout);
    CollectionView->setIdentifier("CollectionView");
    CollectionView->setBackgroundColor(ui::Color::clear());
    CollectionView->showsHorizontalScrollIndicator = false;
    CollectionView->pagingEnabled = false;
    CollectionView->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
    CollectionView->setDataSource(this);
    CollectionView->setDelegate(this);
    CollectionView->registerCellClass<FNPersonHomeCollectionCell>(FNPersonHomeCollectionCell::reuseIdentifier);
    view()->addSubview(CollectionView);

    FNListKit::Wiring wiring;
    wiring.fetch = [](const NetPager::PageRequest& request, NetResponseHandle done) {
        apiClients().circle.requestcircleListFindWithParam(request.params(),
            [done = std::move(done)](bool success, const core::Json& reply) {
                core::log("circle/find: %s", success ? "answered" : "failed");
                done(success, reply);
            });
    };
    // The type is copied into the filters here, so a setType() after the view has loaded would not
    // reach the requests.
    wiring.filters = core::Json { { "type", m_type } };
    wiring.pageLoaded = core::whileAlive(this, [](FNCircleListVC& self, const core::Json& data) {
        self.model = FNCircleListModel::fromJson(data);
    });
    wiring.applyRows = FNListKit::rowsInto(ArrList);
    // The empty view covers the list from its top, the screen's width by the list's height; the
    // footer is seen only while the list has posts, and says so when a short page ends it.
    wiring.footerMarksEnd = true;
    wiring.footerFadesWhileEmpty = true;
    // The pull-down belongs to the circle tab around the list: a header it gives ends with the
    // reply as well.
    wiring.controls = FNListKit::Controls::FooterOnly;
    // The null argument leaves m_headerToEnd as it is, so loading more does not forget a header
    // still waiting for its reply.
    wiring.loadMore = core::whileAlive(this, [](FNCircleListVC& self) { self.requestcircleListFindWithParam(nullptr); });
    wiring.repliesEnded = core::whileAlive(this, [](FNCircleListVC& self) {
        // The surrounding scroll view may be gone by now, in which case there is no header to end.
        if (auto header = self.m_headerToEnd.lock()) {
            if (auto* control = refresh::RefreshHeader::of(*header))
                control->endRefreshing();
        }
        // Forgotten after use, so that later replies do not end the same header again.
        self.m_headerToEnd.reset();
    });
    m_pager = FNListKit::make(*CollectionView, *view(), std::move(wiring));

    m_newPosts = core::NotificationCenter::defaultCenter().addObserver("haveNewCircleData", core::whileAlive(this, [](FNCircleListVC& self, const core::Notification&) {
        self.refreshDataSource();
    }));
}

void FNCircleListVC::viewDidLayoutSubviews()
{
    FNBaseViewController::viewDidLayoutSubviews();
    if (CollectionView && CollectionView->frame() != view()->bounds())
        CollectionView->setFrame(view()->bounds());
}

void FNCircleListVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    reloadCollectionViewData(nullptr);
}

void FNCircleListVC::reloadCollectionViewData(ui::ScrollView* scrollView)
{
    ensureLoaded();
    // Stored before the request goes out, so that repliesEnded finds the header however soon the
    // reply comes. A null argument clears the one remembered.
    m_headerToEnd = scrollView ? std::static_pointer_cast<ui::ScrollView>(scrollView->shared_from_this()) : nullptr;
    m_pager->refresh();
}

void FNCircleListVC::refreshDataSource()
{
    ensureLoaded();
    m_pager->refresh();
}

void FNCircleListVC::requestcircleListFindWithParam(ui::ScrollView* scrollView)
{
    ensureLoaded();
    if (scrollView)
        m_headerToEnd = std::static_pointer_cast<ui::ScrollView>(scrollView->shared_from_this());
    m_pager->loadMore();
}

void FNCircleListVC::requestcircleLoveWithItmeId(const std::string& itemId)
{
    // ArrList is not touched here: the tile shows its new like state and count once the reload has
    // brought the post again.
    FNLikePostThenReload(*this, itemId, false, core::whileAlive(this, [](FNCircleListVC& self) {
        self.refreshDataSource();
    }));
}

double FNCircleListVC::heightForItemAtIndexPath(DMWaterfallFlowLayout&, const ui::IndexPath& indexPath, double)
{
    return FNPostTileHeightAt(ArrList, indexPath);
}

std::shared_ptr<ui::CollectionViewCell> FNCircleListVC::cellForItemAtIndexPath(ui::CollectionView& grid, const ui::IndexPath& indexPath)
{
    auto cell = FNDequeuePostTile(grid, indexPath);
    const auto* row = FNPostAt(ArrList, indexPath);
    // An index without a post gives back the tile unfilled.
    if (!cell || !row)
        return cell;
    const auto& post = *row;
    cell->setModel(post);
    // A runner handle on the like button: the post's id when it is a number.
    long tag = 0;
    // At most 17 digits pass, which a 64-bit long holds, so std::stol cannot throw there. "4821"
    // gives the tag 4821; "" and "a12" keep 0, and setting that 0 also clears the tag a reused
    // tile had from another post.
    bool numeric = !post.itemId.empty() && post.itemId.size() < 18
        && post.itemId.find_first_not_of("0123456789") == std::string::npos;
    if (numeric)
        tag = std::stol(post.itemId);
    cell->loveBtn->setTag(tag);
    cell->loveButtonClick = core::whileAlive(this, [](FNCircleListVC& self, const std::string& itemId) {
        self.requestcircleLoveWithItmeId(itemId);
    });
    return cell;
}

void FNCircleListVC::didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath)
{
    if (!core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return showLoginAlertView();
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(ArrList.size()))
        return;
    // A copy, so the post stays valid even if a reload replaces ArrList during the calls below.
    const auto post = ArrList[static_cast<size_t>(indexPath.row)];
    if (core::textOf(LPUserDefaults::valueWithKey("lookaroundstatus")) == "1") {
        if (auto* delegate = AppRoot::shared())
            delegate->showOneClickLogin();
    }
    auto details = FNPostScreenFor(post);
    // Nothing is pushed when there is no screen for the post or this feed is not inside a
    // navigation controller.
    if (auto* navigation = navigationController(); details && navigation)
        navigation->pushViewController(details, true);
}

void FNCircleListVC::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    // The callback arrives through listViewDidScrollCallback and may not be set yet; calling an
    // empty std::function would throw.
    if (listScrollViewDidScroll)
        listScrollViewDidScroll(scrollView);
}
