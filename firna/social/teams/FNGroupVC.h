#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/social/friends/FNMineInfoModel.h"
#include "firna/social/teams/FNUserIsTeamModel.h"
#include "platform/core/Json.h"
#include "platform/ui/Button.h"

#include <memory>
#include <string>

class FNInviteTeamView;

// The team lobby, root of tab 1 while the user is in no team. From here the user creates or joins
// a team, starts random matching, opens the team history, or accepts a waiting invitation.
//
// At every appearance it reads the invitation stored under "Notification" + the stored phone:
// while one waits the invitation strip is ceil(0.16 W) high (else 0) and the inviter's profile is
// asked for; then the team status is asked for, and a status "1" makes a new team page the tab's
// root at once.
//
// The stored invitation and tab 1's red dot stay until a successful join, "拒绝" or a tap on a
// notification; opening the popup or closing it on its mask keeps them.
class FNGroupVC : public FNBaseViewController {
public:
    // For tests: the waiting invitation, the inviter's profile and the strip's height.
    struct TestView {
        const core::Json& inviteDict;
        const FNMineInfoModel& model;
        double LayouCOnstraint_height;
    };
    TestView testView() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // The invitation strip and its height (0 or ceil(0.16 W)).
    std::shared_ptr<ui::Button> InvitationNoticeView;
    double LayouCOnstraint_height = 0;
    std::shared_ptr<ui::Button> friendGroupButton; // TouchFriendGroup
    std::shared_ptr<ui::Button> oneGroupButton; // TouchOneGroup
    std::shared_ptr<ui::Button> teamHistoryButton; // TouchToTeamHistoryVC

    // The waiting invitation (the push's `json` object) with the inviter's `name` and `avatar`
    // once known; a new empty dictionary at every appearance.
    const core::Json& inviteDict() const { return *m_inviteDict; }
    FNMineInfoModel model; // the inviter's profile
    FNUserIsTeamModel teamModel; // the last team status received

    void TouchFriendGroup(ui::Button&);
    void TouchOneGroup(ui::Button&);
    void TouchToTeamHistoryVC(ui::Button&);
    void TouchInviteTeamButton(ui::Button&);

    void requestgetUserTeamWithParam();
    void setTeamModel(const FNUserIsTeamModel& team);
    void getUserInfoWithUserUid(const std::string& userUid);
    void setModel(const FNMineInfoModel& profile);
    // Sends the join: the team code as `troopUid`, the password as `password`, and the bound
    // helmet's number.
    void requestjoinTeamTroopWithParam(const std::string& code, const std::string& password);

    void setStripHeight(double height);
    // The popup's accept: the helmet check, the invitation's team code and password, the join.
    void acceptInvitation();
    // The invitation is answered: the stored invitation and tab 1's red dot go.
    void forgetInvitation();
    // The sign-in check of the lobby's actions: false (and the sign-in prompt) when signed out.
    bool signedIn();

    std::shared_ptr<core::Json> m_inviteDict = std::make_shared<core::Json>(core::Json::object());
    std::shared_ptr<ui::Label> m_stripLabel;
};
