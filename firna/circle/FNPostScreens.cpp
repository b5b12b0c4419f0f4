/*
 * Decides which screen a post or a user opens. FNPostScreenFor only builds the screen and leaves
 * pushing to its caller, while FNOpenUserHome works on the navigation stack of the visible screen
 * itself. Both are free functions with no state of their own.
 */
#include "firna/circle/FNPostScreens.h"

#include "firna/circle/FNCircleUserHomeController.h"
#include "firna/circle/FNImageCircleDetailsVC.h"
#include "firna/circle/FNVIideoCircleDetailsVC.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/common/ZKTools.h"
#include "firna/social/friends/FNPersonalHomeVC.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/VisibleViewController.h"

std::shared_ptr<ui::ViewController> FNPostScreenFor(const std::string& type, const std::string& itemId)
{
    std::shared_ptr<ui::ViewController> details;
    if (type == "2") {
        auto screen = std::make_shared<FNImageCircleDetailsVC>();
        screen->setItemId(itemId);
        details = screen;
    } else if (type == "1") {
        auto screen = std::make_shared<FNVIideoCircleDetailsVC>();
        screen->setItemId(itemId);
        details = screen;
    } else {
        // Callers have to check for null: a type other than "1" or "2" has no screen.
        return nullptr;
    }
    details->hidesBottomBarWhenPushed = true;
    return details;
}

void FNOpenUserHome(const std::string& userUid)
{
    ui::ViewController* top = ui::visibleViewController();
    auto* navigation = top ? top->navigationController() : nullptr;
    if (!navigation)
        return;
    auto user = ZKTools::shareInstance().UserInfo();
    // With no signed-in user or an empty id this is false, and the tap is treated as one on
    // somebody else.
    const bool own = user && !userUid.empty() && user->userUid == userUid;
    for (const auto& screen : navigation->viewControllers()) {
        if (own && dynamic_cast<FNPersonalHomeVC*>(screen.get())) {
            navigation->popToViewController(*screen, true);
            return;
        }
        // The !own test keeps one's own id away from a circle home, even one on the stack with
        // that id.
        if (auto* home = dynamic_cast<FNCircleUserHomeController*>(screen.get()); !own && home && home->userUid() == userUid) {
            navigation->popToViewController(*screen, true);
            return;
        }
    }
    std::shared_ptr<ui::ViewController> page;
    if (own) {
        page = std::make_shared<FNPersonalHomeVC>();
    } else {
        auto home = std::make_shared<FNCircleUserHomeController>();
        home->setUserUid(userUid);
        page = home;
    }
    page->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(page, true);
}
