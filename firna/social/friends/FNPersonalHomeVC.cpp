#include "firna/social/friends/FNPersonalHomeVC.h"

#include "firna/circle/FNPersonHomeCollectionCell.h"
#include "firna/circle/FNPostScreens.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/LPNoDataView.h"
#include "firna/common/LPUserDefaults.h"
#include "firna/common/ViewCategory.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNChangeNameView.h"
#include "firna/common/widgets/FNDropOutLineView.h"
#include "firna/common/widgets/FNListChrome.h"
#include "firna/net/NetApiManager.h"
#include "firna/net/NetPager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/social/chat/FNCustomChatViewController.h"
#include "firna/social/friends/FNFocusListView.h"
#include "firna/social/friends/FNPersonFriendListView.h"
#include "platform/core/Log.h"
#include "platform/sdk/popup/PopupPresenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// The page request: the server answers for the user of the sign-in token; the posts come in the
// profile's `pageVo`, handed to the pager as the page's `list`.
void fetchProfilePage(const NetPager::PageRequest& request, NetResponseHandle done)
{
    NetApiManager::commonReuqestWithUrl("user/getUserInfo", request.params(), NetRequestTypePOST, true,
        [done = std::move(done)](bool success, const core::Json& reply) {
            core::logLine(std::string("user/getUserInfo: ") + (success ? core::dumpJson(reply) : "failed"));
            if (!success || NetResponseEnvelope::statusOf(reply) != 200)
                return done(success, reply);
            core::Json paged = reply;
            core::Json& data = paged["data"];
            if (!data.is_object())
                data = core::Json::object();
            const core::Json* vo = data.contains("pageVo") ? &data["pageVo"] : nullptr;
            data["list"] = vo && vo->is_object() && vo->contains("list") && (*vo)["list"].is_array() ? (*vo)["list"] : core::Json::array();
            done(success, paged);
        });
}

}

FNPersonalHomeVC::~FNPersonalHomeVC() = default;

int64_t FNPersonalHomeVC::page() const { return m_pager ? m_pager->page() : 1; }

void FNPersonalHomeVC::viewDidLoad()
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

    std::weak_ptr<FNPersonalHomeVC> weak = weakSelf(this);
    m_pager = NetPager::create(20, fetchProfilePage);
    m_pager->bindRows(ArrList);
    m_pager->pageLoaded = [weak](const core::Json& data) {
        if (auto self = weak.lock()) {
            self->model = FNMineInfoModel::fromJson(data);
            self->headerHeight = FNPersonHemoHeadView::heightForSignature(self->model.signature, ui::Screen::bounds().width());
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
    // The empty view starts just below the header and reaches the bottom of the screen.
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

    m_changed = core::NotificationCenter::defaultCenter().addObserver("personInfoChangedSuccess", [weak](const core::Notification&) {
        if (auto self = weak.lock())
            self->refreshHeaderView();
    });
}

void FNPersonalHomeVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
    refreshHeaderView();
}

void FNPersonalHomeVC::viewWillDisappear(bool animated)
{
    FNBaseViewController::viewWillDisappear(animated);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void FNPersonalHomeVC::refreshHeaderView() { m_pager->refresh(); }

void FNPersonalHomeVC::requestusergetTouUserInfoWithParam() { m_pager->loadMore(); }

bool FNPersonalHomeVC::refused(bool success, const core::Json& reply) { return toastRequestProblem(success, reply); }

// MARK: - Grid

double FNPersonalHomeVC::heightForItemAtIndexPath(DMWaterfallFlowLayout&, const ui::IndexPath& indexPath, double)
{
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(ArrList.size()))
        return 0;
    return FNPostTileHeight(ArrList[static_cast<size_t>(indexPath.row)]);
}

std::optional<double> FNPersonalHomeVC::heightForHeaderInSection(DMWaterfallFlowLayout&, long)
{
    headerHeight = FNPersonHemoHeadView::heightForSignature(model.signature, ui::Screen::bounds().width());
    return headerHeight;
}

std::shared_ptr<ui::CollectionReusableView> FNPersonalHomeVC::viewForSupplementaryElementOfKind(ui::CollectionView& grid, const std::string& kind,
    const ui::IndexPath& indexPath)
{
    auto header = std::dynamic_pointer_cast<FNPersonHemoHeadView>(
        grid.dequeueReusableSupplementaryView(kind, FNPersonHemoHeadView::reuseIdentifier, indexPath));
    if (!header)
        return nullptr;
    header->setType(1);
    header->setModel(model);
    std::weak_ptr<FNPersonalHomeVC> weak = weakSelf(this);
    header->guanzhuButtonClick = [weak] {
        if (auto self = weak.lock())
            self->focusButtonClick();
    };
    header->myFriendsButtonClickEvent = [weak] {
        if (auto self = weak.lock())
            self->personalFriendsButtonClick();
    };
    return header;
}

std::shared_ptr<ui::CollectionViewCell> FNPersonalHomeVC::cellForItemAtIndexPath(ui::CollectionView& grid, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<FNPersonHomeCollectionCell>(grid.dequeueReusableCell(FNPersonHomeCollectionCell::reuseIdentifier, indexPath));
    if (!cell || indexPath.row < 0 || indexPath.row >= static_cast<long>(ArrList.size()))
        return cell;
    cell->setModel(ArrList[static_cast<size_t>(indexPath.row)]);
    cell->deleteButton->setHidden(false);
    std::weak_ptr<FNPersonalHomeVC> weak = weakSelf(this);
    cell->deleteButtonClick = [weak](const FNCircleListDataModel& post) {
        if (auto self = weak.lock())
            self->deleteItemWithId(post);
    };
    cell->loveButtonClick = [weak](const std::string& itemId) {
        if (auto self = weak.lock())
            self->requestcircleLoveWithItmeId(itemId);
    };
    return cell;
}

void FNPersonalHomeVC::didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(ArrList.size()))
        return;
    auto details = FNPostScreenFor(ArrList[static_cast<size_t>(indexPath.row)]);
    if (auto* navigation = navigationController(); details && navigation)
        navigation->pushViewController(details, true);
}

// MARK: - Posts

void FNPersonalHomeVC::deleteItemWithId(const FNCircleListDataModel& post)
{
    // A post without an id cannot be named to the server.
    if (post.itemId.empty())
        return showLoadingMeg(*view(), "无法删除该帖子", 1);
    std::weak_ptr<FNPersonalHomeVC> weak = weakSelf(this);
    const std::string itemId = post.itemId;
    FNDropOutLineView::initTitle("删除帖子", "确定要删除帖子吗？", "确定", [weak, itemId](const std::string&) {
        auto self = weak.lock();
        if (!self)
            return;
        NetApiManager::commonReuqestWithUrl("circle/deleted", core::Json { { "id", itemId } }, NetRequestTypePOST, true,
            [weak](bool success, const core::Json& reply) {
                auto screen = weak.lock();
                if (!screen || screen->refused(success, reply))
                    return;
                screen->refreshHeaderView();
            });
    })->show();
}

void FNPersonalHomeVC::requestcircleLoveWithItmeId(const std::string& itemId)
{
    if (!core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return showLoginAlertView();
    if (itemId.empty())
        return;
    std::weak_ptr<FNPersonalHomeVC> weak = weakSelf(this);
    NetApiManager::requestcircleLoveWithParam(core::Json { { "id", itemId } }, [weak](bool success, const core::Json& reply) {
        auto self = weak.lock();
        if (!self || self->refused(success, reply))
            return;
        self->refreshHeaderView();
    });
}

// MARK: - Sheets

std::weak_ptr<popup::PopupPresenter> FNPersonalHomeVC::presentSheet(const std::shared_ptr<ui::View>& panel)
{
    auto presenter = popup::PopupPresenter::create(panel);
    presenter->allowPan = true;
    presenter->layoutType = popup::Layout::Bottom;
    presenter->dismissOnMaskTouched = true;
    presenter->show(view().get(), popup::PopupPresenter::SpringDuration);
    return presenter;
}

void FNPersonalHomeVC::closeFriendsSheet()
{
    if (auto sheet = m_friendsSheet.lock())
        sheet->dismiss(true);
}

namespace {

// A panel of a bottom sheet: the screen's width, 200 points short of its height, white, the two
// top corners rounded.
template <typename Panel>
std::shared_ptr<Panel> makePanel()
{
    const ui::Rect screen = ui::Screen::bounds();
    auto panel = Panel::initWithFrame(ui::Rect(0, 0, screen.width(), screen.height() - 200));
    panel->setBackgroundColor(ui::Color::whiteColor());
    UILayoutCornerRadiusType(*panel, 0, 20);
    return panel;
}

}

void FNPersonalHomeVC::personalFriendsButtonClick()
{
    if (!friendView)
        friendView = makePanel<FNPersonFriendListView>();
    std::weak_ptr<FNPersonalHomeVC> weak = weakSelf(this);
    friendView->addFriends = [weak] {
        FNChangeNameView::initTitle("输入好友手机号", [weak](const std::string& phone) {
            if (auto self = weak.lock())
                self->addNewFriendClickWithPhoneNumber(phone);
        })->show();
    };
    friendView->sixinClickEvent = [weak](const FNFriendInfoModel& friendInfo) {
        if (auto self = weak.lock())
            self->siXinButtonClickWithUserId(friendInfo);
    };
    m_friendsSheet = presentSheet(friendView);
}

void FNPersonalHomeVC::focusButtonClick()
{
    if (!focusView)
        focusView = makePanel<FNFocusListView>();
    presentSheet(focusView);
}

void FNPersonalHomeVC::addNewFriendClickWithPhoneNumber(const std::string& phone)
{
    closeFriendsSheet();
    std::weak_ptr<FNPersonalHomeVC> weak = weakSelf(this);
    NetApiManager::commonReuqestWithUrl("userFriend/insert", core::Json { { "phone", phone } }, NetRequestTypePOST, true,
        [weak](bool success, const core::Json& reply) {
            auto self = weak.lock();
            if (!self || self->refused(success, reply))
                return;
            const ui::Rect screen = ui::Screen::bounds();
            showCustomToastMessage(*self->view(), NetResponseEnvelope::msgOf(reply),
                ui::Rect((screen.width() - 180) / 2, (screen.height() - 90) / 2, 180, 90));
        });
}

void FNPersonalHomeVC::siXinButtonClickWithUserId(const FNFriendInfoModel& friendInfo)
{
    closeFriendsSheet();
    auto chat = std::make_shared<FNCustomChatViewController>();
    chat->userUid = friendInfo.friendUid;
    chat->userName = friendInfo.friendName;
    chat->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(chat, true);
}
