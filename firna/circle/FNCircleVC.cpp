#include "firna/circle/FNCircleVC.h"
#include "firna/circle/FNCircleListVC.h"
#include "firna/coach/role/FNTeachingAssistantVC.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/skiing/FNLeaderboardVC.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/VisibleViewController.h"

#include "platform/ui/Application.h"

#include "firna/common/FNUserInfoModel.h"
#include "firna/common/LPUserDefaults.h"
#include "firna/common/ZKTools.h"
#include "platform/core/Log.h"
#include "firna/net/NetApiManager.h"
#include "platform/sdk/im/IMManager.h"
#include "firna/social/chat/GenerateTestUserSig.h"
#include "firna/common/UserSigProvider.h"

#include <nlohmann/json.hpp>

#include <algorithm>

void FNCircleVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    m_becameActive = core::NotificationCenter::defaultCenter().addObserver(ui::Application::DidBecomeActiveNotification,
        [this](const core::Notification&) { appActiveAction(); });
    LPUserDefaults::saveValue("0", "deviceConnectStatus");
    requestUserInfo();
    ZKTools::requestsetGpsTokenWithParam();

    leaderboardButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(view()->bounds().width() - 15 - 80, DeviceUtils::StatusBarHeight() + 44 + 10, 80, 30));
    leaderboardButton->setIdentifier("leaderboardButton");
    leaderboardButton->setTitle("排行榜");
    leaderboardButton->setTitleColor(colorWithHexString("#1D253D"));
    leaderboardButton->addTarget(this, &FNCircleVC::TouchToLeaderboard, ui::ControlEvent::TouchUpInside);
    view()->addSubview(leaderboardButton);
    teachingAssistantButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(15, leaderboardButton->frame().y(), 80, 30));
    teachingAssistantButton->setIdentifier("teachingAssistantButton");
    teachingAssistantButton->setTitle("助教");
    teachingAssistantButton->setTitleColor(colorWithHexString("#1D253D"));
    teachingAssistantButton->addTarget(this, &FNCircleVC::TouchToTeachingAssistantVC, ui::ControlEvent::TouchUpInside);
    view()->addSubview(teachingAssistantButton);

    latestList = std::make_shared<FNCircleListVC>();
    latestList->setType(1);
    addChildViewController(latestList);
    view()->addSubview(latestList->view());
    latestList->didMoveToParentViewController(this);
}

void FNCircleVC::viewDidLayoutSubviews()
{
    FNBaseViewController::viewDidLayoutSubviews();
    if (!latestList || !leaderboardButton)
        return;
    const double top = leaderboardButton->frame().maxY() + 10;
    const ui::Rect frame(0, top, view()->bounds().width(), std::max(0.0, view()->bounds().height() - top));
    if (latestList->view()->frame() != frame)
        latestList->view()->setFrame(frame);
}

void FNCircleVC::TouchToLeaderboard(ui::Button&)
{
    auto board = std::make_shared<FNLeaderboardVC>();
    board->hidesBottomBarWhenPushed = true;
    if (auto* top = ui::visibleViewController())
        if (auto* navigation = top->navigationController())
            navigation->pushViewController(board, true);
}

void FNCircleVC::requestUserInfo()
{
    NetApiManager::requestUserInfoWithParam(core::Json::object(), [](bool success, const core::Json& result) {
        if (!success || core::integer(result, "status") != 200)
            return;
        auto user = FNUserInfoModel::fromJson(core::member(result, "data"));
        ZKTools::shareInstance().setUserInfo(user);
        const core::Json& phone = core::member(core::member(result, "data"), "phone");
        LPUserDefaults::saveValue(phone.is_null() ? phone : core::Json(user.phone), "userPhone");

        std::string userSig = UserSigProvider::shared().userSigFor(user.userUid);
        im::IMManager::shared().login(user.userUid, userSig,
            [name = user.name, avatar = user.avatar]() {
                im::IMManager::shared().setSelfInfo(name, avatar, nullptr, [](const im::Error& error) {
                    core::log("chat profile not set: %d %s", error.code, error.desc.c_str());
                });
            },
            [](const im::Error& error) { core::log("chat login failed: %d %s", error.code, error.desc.c_str()); });
    });
}

void FNCircleVC::TouchToTeachingAssistantVC(ui::Button&)
{
    if (!core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return showLoginAlertView();
    ui::ViewController* top = ui::visibleViewController();
    auto* navigation = top ? top->navigationController() : nullptr;
    if (!navigation)
        return;
    auto hub = std::make_shared<FNTeachingAssistantVC>();
    hub->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(hub, true);
}
