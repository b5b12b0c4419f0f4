#pragma once

#include "firna/social/teams/FNListGpsModel.h"
#include "platform/sdk/maps/MapView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class CustomAnnotationView2;

// Where the other members of a team are: a full-screen satellite map with terrain and no
// navigation bar, a marker with avatar and name at each member's last position (from
// "helmetTeam/getListGps" for `teamCode`, asked at loading and on "刷新位置信息"), the user's own
// position, and floating buttons: back, refresh, recentre, tilt less, tilt more, 2D/3D.
//
// Markers are replaced as a whole by each successful reply; the signed-in user and members
// without a usable position get none. A refusal or a failure is toasted and keeps the markers.
// The map asks for the position only while the app is in use.
class FNLocationMapVC : public ui::ViewController, public maps::MapViewDelegate {
public:
    // The map hides the tab bar on every route, so that its refresh button is never under it.
    FNLocationMapVC() { hidesBottomBarWhenPushed = true; }
    ~FNLocationMapVC() override;

    std::string teamCode;
    void setTeamCode(std::string code) { teamCode = std::move(code); }

    // For tests: the members' last positions as received and the user's own marker view.
    struct TestView {
        const std::vector<FNListGpsModel>& GPSList;
        const CustomAnnotationView2* userLocationAnnotationView;
    };
    TestView testView() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    std::shared_ptr<maps::MapView> mapView;
    std::shared_ptr<CustomAnnotationView2> userLocationAnnotationView;
    std::vector<FNListGpsModel> GPSList;
    std::vector<std::shared_ptr<maps::Annotation>> annotationList;
    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<ui::Button> refreshButton;
    std::shared_ptr<ui::Button> orientationButton;
    std::shared_ptr<ui::Button> visualSubButton;
    std::shared_ptr<ui::Button> viewPlusButton;
    std::shared_ptr<ui::Button> mapBtn_2D;

    void requestgetListGpsWithParam();

    void TouchesToBack(ui::Button&);
    void TouchesRefresh(ui::Button&);
    void TouchesOrientationBtn(ui::Button&);
    void TouchesVisualSubBtn(ui::Button&);
    void TouchesViewPlusBtn(ui::Button&);
    void TouchesMap_2DBtn(ui::Button&);

    std::shared_ptr<maps::AnnotationView> viewForAnnotation(maps::MapView&, const std::shared_ptr<maps::Annotation>&) override;
    void mapViewRequireLocationAuth(maps::MapView&, loc::LocationManager& manager) override;

    void addButtons();
    void showMembers(const core::Json& data);
};
