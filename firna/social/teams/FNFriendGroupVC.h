#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/common/widgets/KLCodeResignView.h"
#include "firna/social/teams/FNTeamTabRoot.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <memory>
#include <optional>
#include <string>

// Create a team or join one. Join: the team number (six boxes, at least 4 digits), the password
// (four masked boxes) and the bound helmet. Create: the server issues a team code each time the
// create tab opens; the creator sets a four-digit password; then the team is created, its chat
// group made and the group's id stored with the team. A join or a finished creation makes the
// team page the root of tab 1.
//
// A creation that stops after the team exists on the server (the chat group or the storing of
// its id failed) says so and keeps its place: the next "创建队伍" goes on from the failed step
// with the same code, and no new code is asked for meanwhile.
class FNFriendGroupVC : public FNBaseViewController {
public:
    // For tests: the panels' height and the code the server issued for a creation.
    struct TestView {
        double Layoutconstraint_View_Height;
        const std::optional<std::string>& TeamCode;
    };
    TestView testView() const { return { Layoutconstraint_View_Height, TeamCode }; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<ui::Button> TopJoinButton;
    std::shared_ptr<ui::Button> TopCreateButton;
    std::shared_ptr<ui::View> JoinView;
    std::shared_ptr<ui::View> createView;
    std::shared_ptr<ui::View> panelView; // the panels' container
    double Layoutconstraint_View_Height = 0;
    std::shared_ptr<ui::Label> createTeamNumber;
    std::shared_ptr<KLCodeResignView> TeamNumberView;
    std::shared_ptr<KLCodeResignView> PassWordView;
    std::shared_ptr<KLCodeResignView> CreatePassWordView;
    std::shared_ptr<ui::Button> joinButton;
    std::shared_ptr<ui::Button> createButton;
    std::optional<std::string> TeamCode;

    void TouchToggleBtn(ui::Button& sender);
    void TouchJoinButton(ui::Button&);
    void TouchCreateTeamButton(ui::Button&);
    void TouchToBack(ui::Button&);
    void TouchToTeamHistoryVC(ui::Button&);

    void requestcreategetCodeWithParam();
    void requestcreateTroopWithParam();
    void requestjoinTeamTroopWithParam();

    void buildPanels();
    // The chat group and its storing, from where the creation stands.
    void formTeamChat();

    std::shared_ptr<FNTeamFormation> m_creation; // set once the team exists on the server
};
