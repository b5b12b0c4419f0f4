#include "firna/circle/FNCircleUserHomeController.h"

#include "firna/circle/FNPersonHomeCollectionCell.h"
#include "firna/circle/FNPostScreens.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNListChrome.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetApiManager.h"
#include "firna/net/NetPager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/social/chat/FNCustomChatViewController.h"
#include "firna/social/friends/FNPersonHemoHeadView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

#include <cmath>

namespace {

// The posts come in the profile's `pageVo`; the pager reads them as the page's `list`, and its
// `pages` as the page count.
void fetchUserPage(const NetPager::PageRequest& request, NetResponseHandle done)
{
    NetApiManager::requestusergetTouUserInfoWithParam(request.params(), [done = std::move(done)](bool success, const core::Json& reply) {
        if (!success || NetResponseEnvelope::statusOf(reply) != 200)
            return done(success, reply);
        core::Json paged = NetPager::liftPageVo(reply);
        paged["data"]["profileList"] = core::member(core::member(reply, "data"), "list");
        done(success, paged);
    });
}

}

FNCircleUserHomeController::~FNCircleUserHomeController() = default;

int64_t FNCircleUserHomeController::page() const { return m_pager ? m_pager->page() : 1; }

double FNCircleUserHomeController::headerHeightFor(const std::string& signature, double screenWidth)
{
    const double wrap = screenWidth - FNScaledLength(68, screenWidth);
    const double text = ui::TextMetrics::measure(signature, ui::Font::system(14), wrap).height;
    return text + FNScaledLength(257, screenWidth) + 44;
}

void FNCircleUserHomeController::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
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
    headerHeight = headerHeightFor("", ui::Screen::bounds().width());

    std::weak_ptr<FNCircleUserHomeController> weak = weakSelf(this);
    m_pager = NetPager::create(20, fetchUserPage);
    m_pager->endsAtPages = true;
    m_pager->setFilters(core::Json { { "userUid", m_userUid } });
    m_pager->bindRows(ArrList);
    m_pager->pageLoaded = [weak](const core::Json& data) {
        if (auto self = weak.lock()) {
            self->model = FNMineInfoModel::fromJson(data);
            self->headerHeight = headerHeightFor(self->model.signature, ui::Screen::bounds().width());
        }
    };
    m_pager->reloadData = [weak] {
        if (auto self = weak.lock())
            self->CollectionView->reloadData();
    };
    m_pager->showToast = [weak](const std::string& text) {
        if (auto self = weak.lock())
            showLoadingMeg(*self->view(), text, 1);
    };
    FNListChrome::install(*m_pager, *CollectionView, [weak](LPNoDataView& empty) {
        auto self = weak.lock();
        if (!self)
            return;
        const ui::ScreenMetrics& screen = ui::Screen::main();
        const bool tall = screen.width >= 375 && screen.height >= 812;
        const double top = self->headerHeight + (tall ? 44 : 20);
        empty.setFrame(ui::Rect(0, top, screen.width, std::max(0.0, screen.height - top)));
    });
    FNListChrome::attachPlainRefresh(
        *CollectionView, [weak] {
        if (auto self = weak.lock())
            self->refreshHeaderView(); }, [weak] {
        if (auto self = weak.lock())
            self->requestusergetTouUserInfoWithParam(); });

    refreshHeaderView();
    requestMedals();
}

void FNCircleUserHomeController::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void FNCircleUserHomeController::viewWillDisappear(bool animated)
{
    FNBaseViewController::viewWillDisappear(animated);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void FNCircleUserHomeController::refreshHeaderView() { m_pager->refresh(); }

void FNCircleUserHomeController::requestusergetTouUserInfoWithParam() { m_pager->loadMore(); }

void FNCircleUserHomeController::requestMedals()
{
    if (m_userUid.empty())
        return;
    std::weak_ptr<FNCircleUserHomeController> weak = weakSelf(this);
    NetApiManager::commonReuqestWithUrl("userMedal/list", core::Json { { "userUid", m_userUid } }, NetRequestTypePOST, true,
        [weak](bool success, const core::Json& reply) {
            auto self = weak.lock();
            if (!self || self->toastRequestProblem(success, reply))
                return;
            self->medalModel = FNMedalListModel::fromJson(NetResponseEnvelope::dataOf(reply));
            self->medalLists.clear();
            for (const auto& medal : self->medalModel.list)
                self->medalLists.push_back(medal.url);
            self->CollectionView->reloadData();
        });
}

void FNCircleUserHomeController::requestcircleLoveWithItmeId(const std::string& itemId)
{
    std::weak_ptr<FNCircleUserHomeController> weak = weakSelf(this);
    NetApiManager::requestcircleLoveWithParam(core::Json { { "id", itemId } }, [weak](bool success, const core::Json& reply) {
        auto self = weak.lock();
        if (!self || self->toastRequestProblem(success, reply))
            return;
        self->refreshHeaderView();
    });
}

void FNCircleUserHomeController::followButtonClick()
{
    std::weak_ptr<FNCircleUserHomeController> weak = weakSelf(this);
    NetApiManager::requestuserPublicitypublicityWithParam(core::Json { { "publicityUid", m_userUid } },
        [weak](bool success, const core::Json& reply) {
            auto self = weak.lock();
            if (!self)
                return;
            if (success && NetResponseEnvelope::statusOf(reply) == 200)
                self->refreshHeaderView();
            // The server's word shows whatever the status.
            self->toastServerWord(success, reply);
        });
}

void FNCircleUserHomeController::chatButtonClick()
{
    auto chat = std::make_shared<FNCustomChatViewController>();
    chat->userUid = m_userUid;
    chat->userName = model.name;
    chat->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(chat, true);
}

// MARK: - Grid

double FNCircleUserHomeController::heightForItemAtIndexPath(DMWaterfallFlowLayout&, const ui::IndexPath& indexPath, double)
{
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(ArrList.size()))
        return 0;
    return FNPostTileHeight(ArrList[static_cast<size_t>(indexPath.row)]);
}

std::optional<double> FNCircleUserHomeController::heightForHeaderInSection(DMWaterfallFlowLayout&, long)
{
    headerHeight = headerHeightFor(model.signature, ui::Screen::bounds().width());
    return headerHeight;
}

std::shared_ptr<ui::CollectionReusableView> FNCircleUserHomeController::viewForSupplementaryElementOfKind(ui::CollectionView& grid,
    const std::string& kind, const ui::IndexPath& indexPath)
{
    auto header = std::dynamic_pointer_cast<FNPersonHemoHeadView>(
        grid.dequeueReusableSupplementaryView(kind, FNPersonHemoHeadView::reuseIdentifier, indexPath));
    if (!header)
        return nullptr;
    header->setType(2);
    header->setUserUid(m_userUid);
    header->setMedalLists(medalLists);
    header->setModel(model);
    std::weak_ptr<FNCircleUserHomeController> weak = weakSelf(this);
    header->followButtonClickEvent = [weak] {
        if (auto self = weak.lock())
            self->followButtonClick();
    };
    header->mySixinButtonClickEvent = [weak] {
        if (auto self = weak.lock())
            self->chatButtonClick();
    };
    return header;
}

std::shared_ptr<ui::CollectionViewCell> FNCircleUserHomeController::cellForItemAtIndexPath(ui::CollectionView& grid, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<FNPersonHomeCollectionCell>(grid.dequeueReusableCell(FNPersonHomeCollectionCell::reuseIdentifier, indexPath));
    if (!cell || indexPath.row < 0 || indexPath.row >= static_cast<long>(ArrList.size()))
        return cell;
    cell->setModel(ArrList[static_cast<size_t>(indexPath.row)]);
    std::weak_ptr<FNCircleUserHomeController> weak = weakSelf(this);
    cell->loveButtonClick = [weak](const std::string& itemId) {
        if (auto self = weak.lock())
            self->requestcircleLoveWithItmeId(itemId);
    };
    return cell;
}

void FNCircleUserHomeController::didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(ArrList.size()))
        return;
    auto details = FNPostScreenFor(ArrList[static_cast<size_t>(indexPath.row)]);
    if (auto* navigation = navigationController(); details && navigation)
        navigation->pushViewController(details, true);
}
