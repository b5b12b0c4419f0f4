#include "firna/circle/FNCircleListVC.h"

#include "firna/base/AppRoot.h"
#include "firna/circle/FNPostScreens.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNListChrome.h"
#include "firna/common/widgets/FNPersonHomeCollectionCell.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "firna/social/friends/FNPostLike.h"

#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/refresh/RefreshFooter.h"
#include "platform/sdk/refresh/RefreshHeader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

FNCircleListVC::~FNCircleListVC() = default;

int64_t FNCircleListVC::page() const { return m_pager ? m_pager->page() : 1; }

ui::ScrollView& FNCircleListVC::listScrollView()
{
    ensureLoaded();
    return *CollectionView;
}

void FNCircleListVC::ensureLoaded()
{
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

    std::weak_ptr<FNCircleListVC> weak = core::weakOf(this);
    m_pager = NetPager::create(20, [weak](const NetPager::PageRequest& request, NetResponseHandle done) {
        apiClients().circle.requestcircleListFindWithParam(request.params(),
            [done = std::move(done)](bool success, const core::Json& reply) {
                core::log("circle/find: %s", success ? "answered" : "failed");
                done(success, reply);
            });
    });
    m_pager->setFilters(core::Json { { "type", m_type } });
    m_pager->pageLoaded = core::whileAlive(this, [](FNCircleListVC& self, const core::Json& data) {
        self.model = FNCircleListModel::fromJson(data);
    });
    m_pager->bindRows(ArrList);
    m_pager->reloadData = core::whileAlive(this, [](FNCircleListVC& self) {
        self.CollectionView->reloadData();
    });
    m_pager->showToast = core::whileAlive(this, [](FNCircleListVC& self, const std::string& text) {
        showLoadingMeg(*self.view(), text, 1);
    });
    // The empty view covers the list from its top, the screen's width by the list's height.
    FNListChrome::install(*m_pager, *CollectionView, core::whileAlive(this, [](FNCircleListVC& self, LPNoDataView& empty) {
        empty.setFrame(ui::Rect(0, 0, ui::Screen::bounds().width(), self.CollectionView->bounds().height()));
    }));
    // The footer is seen only while the list has posts; a pull-down header given by the circle
    // tab ends with the reply as well.
    auto endFooter = m_pager->endRefreshing;
    m_pager->endRefreshing = core::whileAlive(this, [endFooter](FNCircleListVC& self) {
        if (endFooter)
            endFooter();
        if (auto header = self.m_headerToEnd.lock()) {
            if (auto* control = refresh::RefreshHeader::of(*header))
                control->endRefreshing();
        }
        self.m_headerToEnd.reset();
    });
    auto showEmpty = m_pager->setNoDataViewHidden;
    m_pager->setNoDataViewHidden = core::whileAlive(this, [showEmpty](FNCircleListVC& self, bool hidden) {
        if (showEmpty)
            showEmpty(hidden);
        if (auto* footer = refresh::RefreshFooter::of(*self.CollectionView))
            footer->setAlpha(hidden ? 1 : 0);
    });
    // A short page ends the list: the footer says so even while it is hidden for a short list.
    auto setFooter = m_pager->setFooterState;
    m_pager->setFooterState = core::whileAlive(this, [setFooter](FNCircleListVC& self, NetPagerFooterState state) {
        auto* footer = refresh::RefreshFooter::of(*self.CollectionView);
        if (footer && state == NetPagerFooterState::Hidden && self.m_pager->hasEnded() && !self.ArrList.empty())
            footer->endRefreshingWithNoMoreData();
        if (setFooter)
            setFooter(state);
    });
    refresh::RefreshFooter::attach(*CollectionView, refresh::RefreshFooter::create(core::whileAlive(this, [](FNCircleListVC& self) {
        self.requestcircleListFindWithParam(nullptr);
    })));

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
    FNLikePostThenReload(*this, itemId, false, core::whileAlive(this, [](FNCircleListVC& self) {
        self.refreshDataSource();
    }));
}

double FNCircleListVC::heightForItemAtIndexPath(DMWaterfallFlowLayout&, const ui::IndexPath& indexPath, double)
{
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(ArrList.size()))
        return 0;
    return FNPostTileHeight(ArrList[static_cast<size_t>(indexPath.row)]);
}

std::shared_ptr<ui::CollectionViewCell> FNCircleListVC::cellForItemAtIndexPath(ui::CollectionView& grid, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<FNPersonHomeCollectionCell>(grid.dequeueReusableCell(FNPersonHomeCollectionCell::reuseIdentifier, indexPath));
    if (!cell || indexPath.row < 0 || indexPath.row >= static_cast<long>(ArrList.size()))
        return cell;
    const auto& post = ArrList[static_cast<size_t>(indexPath.row)];
    cell->setModel(post);
    // A runner handle on the like button: the post's id when it is a number.
    long tag = 0;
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
    const auto post = ArrList[static_cast<size_t>(indexPath.row)];
    if (core::textOf(LPUserDefaults::valueWithKey("lookaroundstatus")) == "1") {
        if (auto* delegate = AppRoot::shared())
            delegate->showOneClickLogin();
    }
    auto details = FNPostScreenFor(post);
    if (auto* navigation = navigationController(); details && navigation)
        navigation->pushViewController(details, true);
}

void FNCircleListVC::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    if (listScrollViewDidScroll)
        listScrollViewDidScroll(scrollView);
}
