#pragma once

#include "firna/app/FNBaseViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"

class FNCircleListVC;

// The circle tab, root of tab 0 (the first tab a new shell shows). When its view loads it marks
// the helmet as not connected ("deviceConnectStatus" "0"), loads the signed-in user's profile
// ("user/userInfo": kept in ZKTools, its phone stored as "userPhone", then the chat login with the
// user's signature and the chat nickname and picture) and uploads the push token. From then on
// every activation of the app runs the app-version check (appActiveAction).
// Its header's leaderboard button opens the ski leaderboards; its teaching-assistant button opens
// the role hub when signed in (the sign-in prompt otherwise). Under the two buttons it shows the
// latest posts (FNCircleListVC, type 1).
class FNCircleVC : public FNBaseViewController {
public:
    std::shared_ptr<ui::Button> leaderboardButton;
    std::shared_ptr<ui::Button> teachingAssistantButton;
    void TouchToLeaderboard(ui::Button&);
    void TouchToTeachingAssistantVC(ui::Button&);
    std::shared_ptr<FNCircleListVC> latestList;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void requestUserInfo();

    core::ObserverToken m_becameActive;
};
