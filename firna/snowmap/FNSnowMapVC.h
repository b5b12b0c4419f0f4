#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/snowmap/CustomAnnotationView2.h"
#include "platform/core/Json.h"
#include "platform/sdk/maps/GeoLocation.h"
#include "platform/sdk/maps/MapView.h"
#include "platform/ui/Button.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The snow map: a full-screen terrain map of where the skier stands. It locates the phone, asks
// the server which resort lies at the first position that comes with an address, and draws that
// resort's routes as green lines, each framed in turn. Over the map: back, the search bar (the
// snow-park list), 2D/3D, two tilt steps and locate. Positions stop when the screen leaves.
class FNSnowMapVC : public FNBaseViewController, public maps::MapViewDelegate, public maps::GeoLocationManagerDelegate {
public:
    ~FNSnowMapVC() override;

    // For tests: the routes drawn (one line a route, empty for a route without points).
    struct TestView {
        const std::vector<std::shared_ptr<maps::Polyline>>& polyLineArray;
    };
    TestView testView() const { return { polyLineArray }; }

    // Draws the routes of a route reply's `data` (a JSON text of [{gps}]) and frames each in turn.
    void initPolyLineDataWithGpsData(const core::Json& data);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    std::shared_ptr<maps::MapView> mapView;
    std::shared_ptr<maps::GeoLocationManager> locationManager;
    std::optional<loc::Location> myLocation;
    std::shared_ptr<CustomAnnotationView2> userLocationAnnotationView;
    std::shared_ptr<ui::Button> mapBtn_2D, backButton, orientationButton, visualSubButton, viewPlusButton;
    std::shared_ptr<ui::View> searchBar;
    std::vector<std::shared_ptr<maps::Polyline>> polyLineArray;

    void seachSnowEvent();
    void TouchesToBack(ui::Button&);
    void TouchesOrientationBtn(ui::Button&);
    void TouchesVisualSubBtn(ui::Button&);
    void TouchesViewPlusBtn(ui::Button&);
    void TouchesMap_2DBtn(ui::Button&);
    void requestgetSnowResortsNameWithParam();
    void getSnowRoteWithSnowId(const std::string& snowId);

    // The map and the location service.
    std::shared_ptr<maps::AnnotationView> viewForAnnotation(maps::MapView&, const std::shared_ptr<maps::Annotation>&) override;
    std::shared_ptr<maps::OverlayRenderer> rendererForOverlay(maps::MapView&, const std::shared_ptr<maps::Overlay>&) override;
    void didSelectAnnotationView(maps::MapView&, maps::AnnotationView&) override;
    void mapViewRequireLocationAuth(maps::MapView&, loc::LocationManager& manager) override;
    void mapViewRegionWillChange(maps::MapView&, bool) override;
    void mapViewRegionDidChange(maps::MapView&, bool) override;
    void mapViewDidFailLoadingTerrain(maps::MapView&, const std::string& error) override;
    void geoLocationManagerDidUpdateLocation(maps::GeoLocationManager&, const loc::Location&, const std::optional<maps::ReGeocode>&) override;

    void initCustomView();
    void initData();
    void startLocation();
    void firstAddressedPosition(const loc::Location& location);
    void showToast(const std::string& text);
};
