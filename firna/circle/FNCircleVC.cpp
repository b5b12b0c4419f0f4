/*
 * Builds a paging screen from a circle header, a pinned title bar and one feed per title, and runs
 * the sign-in steps that depend on the user's profile. The paging view draws its content from the
 * delegate methods, which hand out the header, bar and feeds kept as members. The title bar's
 * selected index decides which feed a pull-down reloads and whether swiping back is on. The
 * sign-in is a chain in which each step waits for the one before to succeed: profile reply, chat
 * login, then name and picture.
 */
#include "firna/circle/FNCircleVC.h"

#include "firna/base/FNAppVersionCheck.h"
#include "firna/circle/FNCircleListVC.h"
#include "firna/circle/PagingViewTableHeaderView.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ZKTools.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/foundation/UserSigProvider.h"
#include "firna/net/ApiClients.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/chatkit/ChatKitLogin.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/sdk/refresh/RefreshHeader.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

#include <nlohmann/json.hpp>

double FNCircleVC::headerHeight(double screenWidth)
{
    return FNScaledLength(194, screenWidth);
}

double FNCircleVC::pinnedBarHeight(double screenWidth)
{
    return FNScaledLength(46, screenWidth);
}

void FNCircleVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(ui::Color::whiteColor());
    const double width = FNScreenWidth();

    titles = { "最新", "热门" };
    // One feed for each title, in the same order, since a title's index also picks its feed. A
    // feed gets its type later, when the paging view asks for it.
    for (size_t i = 0; i < titles.size(); ++i)
        VCList.push_back(std::make_shared<FNCircleListVC>());

    m_becameActive = core::NotificationCenter::defaultCenter().addObserver(ui::Application::DidBecomeActiveNotification,
        [this](const core::Notification&) { appActiveAction(); });
    versionCheck()->onlyForcedRepeats = true;
    versionCheck()->updateOpensStore = true;

    userHeaderView = PagingViewTableHeaderView::create(ui::Rect(0, 0, width, headerHeight(width)));
    userHeaderView->setSupreVC(this);

    categoryView = category::TitleBar::create(ui::Rect(0, 0, FNScaledLength(110), pinnedBarHeight(width)), titles);
    categoryView->setIdentifier("circleCategoryBar");
    categoryView->setBackgroundColor(ui::Color::whiteColor());
    categoryView->titleSelectedColor = colorWithHexString("#1D253D");
    categoryView->titleColor = colorWithHexString("#808080");
    categoryView->titleFontSize = FNScaledFontSize(15);
    categoryView->titleColorGradientEnabled = true;
    categoryView->cellWidthZoomEnabled = true;
    categoryView->averageCellSpacingEnabled = false;
    categoryView->didSelect = [this](long index) { categoryViewDidSelectedItemAtIndex(index); };
    categoryView->reload();

    // The delegate methods return the header and the title bar, so both exist before the paging
    // view is made with this screen as its delegate.
    pagingView = category::PagingView::create(this);
    pagingView->setIdentifier("circlePagingView");
    view()->addSubview(pagingView);

    // The refresh header sits on the outer table, not on a feed's own view, so the feed to reload
    // is found through the title bar and is given that table along with the call.
    refresh::RefreshHeader::attach(pagingView->mainTableView(), refresh::RefreshHeader::create(core::whileAlive(this, [](FNCircleVC& self) {
        const long index = self.categoryView->selectedIndex();
        if (index >= 0 && static_cast<size_t>(index) < self.VCList.size())
            self.VCList[static_cast<size_t>(index)]->reloadCollectionViewData(&self.pagingView->mainTableView());
    })));
    categoryView->setListContainer(&pagingView->listContainerView());
    // Set here for the opening selection; later changes come through didSelect.
    allowSwipeBack(categoryView->selectedIndex() == 0);

    requestUserInfoWithParam();
    LPUserDefaults::saveValue("0", "deviceConnectStatus");
    ZKTools::requestsetGpsTokenWithParam();
}

void FNCircleVC::viewDidLayoutSubviews()
{
    FNBaseViewController::viewDidLayoutSubviews();
    if (!pagingView)
        return;
    const double top = DeviceUtils::StatusBarHeight();
    const ui::Rect area = view()->bounds();
    // The paging view starts below the status bar: with a 44-point bar in an 800-point view it
    // gets y 44 and height 756. The height stops at zero if the view is shorter than the bar.
    const ui::Rect frame(0, top, area.width(), std::max(0.0, area.height() - top));
    // An unchanged frame is not set again, which spares needless work on repeated layout passes.
    if (pagingView->frame() != frame)
        pagingView->setFrame(frame);
}

std::shared_ptr<ui::View> FNCircleVC::tableHeaderViewInPagingView(category::PagingView&)
{
    return userHeaderView;
}

double FNCircleVC::tableHeaderViewHeightInPagingView(category::PagingView&)
{
    return headerHeight(FNScreenWidth());
}

std::shared_ptr<ui::View> FNCircleVC::viewForPinSectionHeaderInPagingView(category::PagingView&)
{
    return categoryView;
}

double FNCircleVC::heightForPinSectionHeaderInPagingView(category::PagingView&)
{
    return pinnedBarHeight(FNScreenWidth());
}

std::shared_ptr<ui::ViewController> FNCircleVC::pagingViewInitListAtIndex(category::PagingView&, long index)
{
    if (index < 0 || static_cast<size_t>(index) >= VCList.size())
        return nullptr;
    auto& list = VCList[static_cast<size_t>(index)];
    // Index 0 becomes type 1 and index 1 becomes type 2, set before the feed is handed out.
    list->setType(index + 1);
    // A child of the tab's screen: a tapped post is pushed on the tab's navigation stack.
    if (!list->parentViewController())
        addChildViewController(list);
    return list;
}

void FNCircleVC::mainTableViewDidScroll(ui::ScrollView& scrollView)
{
    if (userHeaderView)
        userHeaderView->scrollViewDidScroll(scrollView.contentOffset().y);
}

void FNCircleVC::categoryViewDidSelectedItemAtIndex(long index)
{
    allowSwipeBack(index == 0);
}

void FNCircleVC::allowSwipeBack(bool allowed)
{
    if (auto* navigation = navigationController())
        navigation->interactivePopGestureEnabled = allowed;
}

void FNCircleVC::requestUserInfoWithParam()
{
    auto take = core::whileAlive(this, [](FNCircleVC& self, bool success, const core::Json& result) {
        if (!success)
            return self.toastServerWord(false, result);
        if (NetResponseEnvelope::statusOf(result) != 200)
            return self.toastServerWord(true, result);
        const core::Json& data = NetResponseEnvelope::dataOf(result);
        auto user = FNUserInfoModel::fromJson(data);
        ZKTools::shareInstance().setUserInfo(user);
        const core::Json& phone = core::member(data, "phone");
        // A null phone is stored as null; any other value is stored as the model read it.
        LPUserDefaults::saveValue(phone.is_null() ? phone : core::Json(user.phone), "userPhone");
        self.registerUserIdToTencentIm(user);
    });
    // The log line is outside the whileAlive guard, so the answer is logged even when the screen
    // has gone; only the work in `take` is skipped then.
    apiClients().account.requestUserInfoWithParam(core::Json::object(), [take](bool success, const core::Json& result) {
        // The reply carries the phone number: only its status goes to the log.
        core::log("user/userInfo answered: %s", success ? std::to_string(NetResponseEnvelope::statusOf(result)).c_str() : "failed");
        take(success, result);
    });
}

void FNCircleVC::registerUserIdToTencentIm(const FNUserInfoModel& user)
{
    if (user.userUid.empty()) {
        core::logLine("chat login skipped: the profile has no user id");
        return;
    }
    const std::string userSig = UserSigProvider::shared().userSigFor(user.userUid);
    // The success callback holds its own copy of the profile, because the model behind the
    // reference is a local of the reply handler and may be gone when the login answers. Name and
    // picture are sent only after a successful login.
    chatkit::login(
        UserSigProvider::sdkAppId(), user.userUid, userSig,
        [signedIn = core::whileAlive(this, [user](FNCircleVC& self) { self.setUserInfoToIm(user); })] {
            core::logLine("login,success");
            signedIn();
        },
        [](const im::Error& error) { core::log("login,failed,code:%d,msg:%s", error.code, error.desc.c_str()); });
}

void FNCircleVC::setUserInfoToIm(const FNUserInfoModel& user)
{
    // Neither callback touches a member, so they need no guard; a failure is only logged.
    im::IMManager::shared().setSelfInfo(
        user.name, user.avatar, [] { core::logLine("userInfoSetSuccess"); },
        [](const im::Error&) { core::logLine("userInfoSetFaild"); });
}
