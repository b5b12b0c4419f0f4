#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/social/teams/FNMatchingModels.h"
#include "platform/location/Location.h"
#include "platform/sdk/maps/GeoLocation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct FNTeamFormation;

// Random teammate matching: locates the phone, names the resort the user stands at, takes a
// sex filter ("不限制" at first) and a ski level (required), matches after the countdown popup
// and, when the user enters the team with the matched skier, forms the one-to-one team (on the
// server, its chat group, the group's id stored with it) and makes the team page tab 1's root.
//
// Only the first position that comes with an address counts: it names the resort (asked once)
// and goes with every match. Before it, the match button says the position is still coming and
// starts nothing. A formation that stopped after the team exists (the chat group or storing its
// id failed) is told, and the next tap on the match button goes on from the failed step.
class FNOneToOneGroupVC : public FNBaseViewController, public maps::GeoLocationManagerDelegate {
public:
    ~FNOneToOneGroupVC() override;

    // For tests: the filters, the position that goes with a match and where the user stands.
    struct TestView {
        const std::string& selectSex;
        const std::optional<FNLevelListModel>& selectLevel;
        const std::optional<loc::Coordinate>& myLocation;
        const std::string& selectCity;
        const std::string& province;
    };
    TestView testView() const { return { selectSex, selectLevel, myLocation, selectCity, province }; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<ui::Label> SkiResortAddress;
    std::shared_ptr<ui::Button> selectSexBtn;
    std::shared_ptr<ui::Button> selectLeveBtn;
    std::shared_ptr<ui::Button> matchButton;
    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<ui::Button> historyButton;

    std::string selectSex = "0";
    std::optional<FNLevelListModel> selectLevel;
    std::vector<FNLevelListModel> LevelList;
    std::shared_ptr<maps::GeoLocationManager> locationManager;
    std::optional<loc::Coordinate> myLocation;
    std::string selectCity;
    std::string province;

    void TouchToBack(ui::Button&);
    void TouchToTeamHistoryVC(ui::Button&);
    void TouchSelectSexButton(ui::Button&);
    void TouchSelectionLevelButton(ui::Button&);
    void TouchToMatching(ui::Button&);
    void TouchSelectSkiResort();

    void startLocation();
    void requestgetSnowResortsNameWithParam();
    void requestuserFindListWithParam();
    void requestuserRandomWithParam();
    void requestrandomCreateTroopWithParam(const std::string& userUid);
    void createGroup(const std::string& teamCode);
    void goToMarketPointControllerWithName(const std::string& name, const std::string& itemId);

    void geoLocationManagerDidUpdateLocation(maps::GeoLocationManager&, const loc::Location& location,
        const std::optional<maps::ReGeocode>& address) override;

    void buildView();
    void located(const loc::Location& location, const std::optional<maps::ReGeocode>& address);
    void setSexChoice(const std::string& title, const std::string& value);
    core::Json positionBody() const;

    std::shared_ptr<FNTeamFormation> m_formation; // set once the one-to-one team exists on the server
};
