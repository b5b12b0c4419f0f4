#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/social/teams/FNTeamMemberModel.h"
#include "firna/social/teams/FNUserIsTeamModel.h"
#include "platform/location/Location.h"
#include "platform/sdk/maps/GeoLocation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <optional>
#include <string>

namespace loc {
class LocationManager;
}

// The team page, root of tab 1 while the user is in a team: the team (name, head count, creation
// time), its members, and the team's actions. A member leaves; the captain disbands, expels,
// hands the captaincy over and sets the team's helmet light; everybody opens the team chat, the
// members' positions, the team history and (the captain) the nearby skiers. The team status is
// asked for at every appearance; a status other than "1", or a missing team code, leads back to
// the lobby. `jumpToChatVCButton` is push-to-talk's way into the team chat.
class FNTeamMemberListVC : public FNBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    ~FNTeamMemberListVC() override;

    // Push-to-talk's way into the team chat.
    void jumpToChatVCButton();

    // For tests: the page's last position, its locator and the team panel's height.
    struct TestView {
        const std::optional<loc::Location>& myLocation;
        const maps::GeoLocationManager* locationManager;
        double LayoutConstraint_TeamView_height;
    };
    TestView testView() const { return { myLocation, locationManager.get(), LayoutConstraint_TeamView_height }; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    FNUserIsTeamModel teamModel;
    FNTeamMemberModel memberModel;
    std::optional<loc::Location> myLocation;
    std::shared_ptr<maps::GeoLocationManager> locationManager;
    std::shared_ptr<ui::TableView> tableview;
    std::shared_ptr<ui::View> tableFooterView; // the one-to-one footer

    std::shared_ptr<ui::Button> TeamMemberButton;
    double LayoutConstraint_topStatus_height = 0;
    double LayoutConstraint_TeamView_height = 0;
    std::shared_ptr<ui::View> Team1V1View;
    std::shared_ptr<ui::View> TeamGroupView;
    std::shared_ptr<ui::Label> teamName;
    std::shared_ptr<ui::Label> TeamNumber;
    std::shared_ptr<ui::Label> teamCreateTime;
    std::shared_ptr<ui::Label> oneToOneLabel; // the one-to-one panel's tag, right of the team name
    std::shared_ptr<ui::Button> outTeamBtn;
    std::shared_ptr<ui::Button> teamControlsBtn;
    std::shared_ptr<ui::Button> teamLightBtn;
    std::shared_ptr<ui::Button> NearbyFriendBtn;
    std::shared_ptr<ui::Button> chatButton;
    std::shared_ptr<ui::Button> locationMapButton;
    std::shared_ptr<ui::Button> teamHistoryButton;

    void requestgetUserTeamWithParam();
    void requestmemberListWithParam();
    void requestleaveHelmetTeamWithParam();
    void requestdisbandHelmetTeamWithParam();
    void requesthelmetTeamexpelWithParam(const std::string& userId);
    void requesthelmetTeamtransferWithParam(const std::string& userId);
    void requestsetTeamlampColorWithParam(const std::string& colour);
    // The team check: without a team code, the toast "未找到群组或群组已解散" and a new lobby as the
    // tab's root; false then.
    bool judgeTeamIsExist();
    void startLocation();
    void setTeamModel(const FNUserIsTeamModel& team);
    void setMemberModel(const FNTeamMemberModel& members);
    void pushToChatViewController(const std::string& teamCode, const std::string& groupId);

    void TouchOutDropButton(ui::Button&);
    void TouchDisbandButton(ui::Button&);
    void touchOutButton(ui::Button&);
    void TouchTeamSelectColor(ui::Button&);
    void TouchToChatVCButton(ui::Button&);
    void TouchToLocationMapButton(ui::Button&);
    void TouchToTeamHistoryVC(ui::Button&);
    void TouchToNeardyFriendVCBtton(ui::Button&);
    void TouchToBack(ui::Button&);

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(memberModel.list.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    class LocationListener;
    void located(const loc::Location& location, const std::optional<maps::ReGeocode>& address);
    void buildPanel();
    void layoutPage();
    bool isOneToOne() const;
    // Leave or disband: the request, then the notification, the chat group and the lobby.
    void endTeam(bool disband);
    void backToLobby();

    std::shared_ptr<LocationListener> m_locationListener;
};
