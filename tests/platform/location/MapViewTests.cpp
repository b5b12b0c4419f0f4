/*
 * Checks the map view, the location service and the place search against made-up positions on a
 * virtual clock. The fixture loads one known place into the shared search and grants location
 * access up front; a test then works the map directly, or replays track points through the shared
 * position source and reads what the delegate heard. Source, authorization, phone settings and
 * places table outlive a single test, so the fixture sets them up before and empties them after.
 */
#include "TestClock.h"

#include "platform/core/Settings.h"
#include "platform/location/PositionSource.h"
#include "platform/sdk/maps/GeoLocation.h"
#include "platform/sdk/maps/MapView.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Dump.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class MapStandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        loc::PositionSource::reset();
        loc::LocationManager::resetAuthorization();
        // The second field is the authorization the phone starts with; with "always" in place the
        // third, the answer to a prompt, can stay empty.
        loc::LocationManager::setPhoneSettings({ {}, core::fixedText("always"), {} });
        maps::Place place;
        place.center = { 43.43, 126.62 };
        place.radius = 20000;
        place.address.province = "吉林省";
        place.address.city = "吉林市";
        place.address.formattedAddress = "吉林省吉林市永吉县北大湖镇";
        maps::GeoSearch::shared().setPlaces({ place });
    }
    void TearDown() override
    {
        loc::PositionSource::reset();
        loc::LocationManager::resetAuthorization();
        maps::GeoSearch::shared().setPlaces({});
        loc::LocationManager::setPhoneSettings({});
        core::Settings::clearAll();
    }
    testing_support::VirtualTime time;
};

TEST_F(MapStandIn, TheCameraFramesARectangleAndConvertsPoints)
{
    auto map = maps::MapView::create(ui::Rect(0, 0, 375, 667));
    auto line = maps::Polyline::create({ { 43.40, 126.60 }, { 43.45, 126.64 }, { 43.42, 126.70 } });
    auto rect = line->boundingMapRect();
    EXPECT_DOUBLE_EQ(rect.min.latitude, 43.40);
    EXPECT_DOUBLE_EQ(rect.max.longitude, 126.70);
    // Less 20 points of padding on every side, the view leaves 335 by 627. The line spans 0.10° of
    // longitude but just 0.05° of latitude, so the width is what limits the zoom.
    map->setVisibleMapRect(rect, ui::EdgeInsets { 20, 20, 20, 20 }, true);
    // The middle of the rectangle on the Mercator map, a little north of the mean latitude.
    EXPECT_NEAR(map->centerCoordinate().latitude, 43.425, 1e-4);
    // Longitude is linear on a Mercator map, so the middle is the plain mean, (126.60 + 126.70) /
    // 2, and the tolerance can be far tighter than for latitude.
    EXPECT_NEAR(map->centerCoordinate().longitude, 126.65, 1e-9);
    // Both corners lie inside the view less its padding, and a step closer they would not.
    for (auto corner : { rect.min, rect.max }) {
        ui::Point p = map->convertCoordinateToPoint(corner);
        EXPECT_GE(p.x, 20 - 1e-6);
        EXPECT_LE(p.x, 355 + 1e-6);
        EXPECT_GE(p.y, 20 - 1e-6);
        EXPECT_LE(p.y, 647 + 1e-6);
    }
    const double fitted = map->zoomLevel();
    // The fit is tight sideways: rect.max sits 167.5 points right of the middle, at x = 355. A
    // tenth of a zoom level scales that by 2^0.1, about 1.072, which puts it near x = 367, inside
    // the padding strip.
    map->setZoomLevel(fitted + 0.1, false);
    EXPECT_GT(map->convertCoordinateToPoint(rect.max).x, 355);
    // A point and back.
    auto c = map->convertPointToCoordinate({ 100, 200 });
    auto p = map->convertCoordinateToPoint(c);
    EXPECT_NEAR(p.x, 100, 1e-6);
    EXPECT_NEAR(p.y, 200, 1e-6);

    // Values out of range are clamped, not refused.
    map->setCameraDegree(75);
    EXPECT_EQ(map->cameraDegree(), maps::MapView::MaxCameraDegree);
    map->setCameraDegree(-10);
    EXPECT_EQ(map->cameraDegree(), 0);
    map->setZoomLevel(40, false);
    EXPECT_EQ(map->zoomLevel(), maps::MapView::MaxZoomLevel);
}

class Markers : public maps::MapViewDelegate {
public:
    std::shared_ptr<maps::AnnotationView> viewForAnnotation(maps::MapView& map, const std::shared_ptr<maps::Annotation>& a) override
    {
        // The user's own position can come through here as an annotation too. Leaving before the
        // queue is touched keeps it from using up a waiting "mark" view or being counted.
        if (std::dynamic_pointer_cast<maps::UserLocation>(a))
            return nullptr;
        // Null means that no view waits under this name, and a new one is made. The name must
        // match the one given to the constructor below, or a removed view would not be found
        // again.
        auto view = map.dequeueReusableAnnotationView("mark");
        ++asked;
        if (view)
            ++reused;
        else
            view = std::make_shared<maps::AnnotationView>(a, "mark");
        view->draggable = true;
        return view;
    }
    std::shared_ptr<maps::OverlayRenderer> rendererForOverlay(maps::MapView&, const std::shared_ptr<maps::Overlay>& o) override
    {
        auto line = std::dynamic_pointer_cast<maps::Polyline>(o);
        return line ? std::make_shared<maps::PolylineRenderer>(line) : nullptr;
    }
    void didSelectAnnotationView(maps::MapView&, maps::AnnotationView& v) override { selected.push_back(v.annotation()->title); }
    int asked = 0, reused = 0;
    std::vector<std::string> selected;
};

TEST_F(MapStandIn, AnnotationsAndLinesAreShownSelectedDraggedAndDumped)
{
    auto windowPtr = std::make_shared<ui::Window>(ui::Rect(0, 0, 375, 667));
    ui::Window& window = *windowPtr;
    auto map = maps::MapView::create(ui::Rect(0, 0, 375, 667));
    auto markers = std::make_shared<Markers>();
    map->setDelegate(markers);
    window.addSubview(map);
    map->setCenterCoordinate({ 43.43, 126.62 }, false);
    map->setZoomLevel(15, false);
    auto a = maps::PointAnnotation::create({ 43.43, 126.62 }, "山顶缆车站");
    map->addAnnotation(a);
    map->addOverlay(maps::Polyline::create({ { 43.43, 126.62 }, { 43.44, 126.63 } }));
    window.layoutIfNeeded();
    auto view = map->viewForAnnotation(*a);
    ASSERT_TRUE(view);
    EXPECT_NEAR(view->center().x, 187.5, 1e-6);
    EXPECT_TRUE(map->rendererForOverlay(*map->overlays()[0]));
    std::string dump = ui::dump(window);
    EXPECT_NE(dump.find("zoom=15.0"), std::string::npos) << dump;
    EXPECT_NE(dump.find("lines=[2]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("title=\"山顶缆车站\""), std::string::npos) << dump;

    ui::Driver driver(&window);
    ASSERT_TRUE(driver.tapView(*view));
    EXPECT_EQ(markers->selected, std::vector<std::string> { "山顶缆车站" });
    EXPECT_TRUE(view->isSelected());
    // The drag writes through to the annotation's own coordinate, not just to the view's place on
    // screen, so a move to the right raises its longitude.
    ASSERT_TRUE(driver.drag("class:AnnotationView", ui::Point { 50, 0 }));
    EXPECT_GT(a->coordinate.longitude, 126.62);

    // The removal has to come first: it frees the first marker's view, which the new annotation
    // then takes from the queue as it is added, without another layout pass.
    map->removeAnnotation(a);
    map->addAnnotation(maps::PointAnnotation::create({ 43.43, 126.62 }, "中转餐厅"));
    EXPECT_EQ(markers->reused, 1);
}

TEST_F(MapStandIn, TheLocationServiceGivesPositionsWithTheirAddresses)
{
    struct Heard : maps::GeoLocationManagerDelegate {
        void geoLocationManagerDidUpdateLocation(maps::GeoLocationManager&, const loc::Location& l, const std::optional<maps::ReGeocode>& a) override
        {
            fixes.push_back({ l, a });
        }
        std::vector<std::pair<loc::Location, std::optional<maps::ReGeocode>>> fixes;
    };
    auto heard = std::make_shared<Heard>();
    auto manager = maps::GeoLocationManager::create();
    manager->setDelegate(heard);
    manager->distanceFilter = 200;
    manager->locatingWithReGeocode = true;
    manager->startUpdatingLocation();
    std::optional<maps::GeoLocationError> error;
    std::optional<maps::ReGeocode> oneShot;
    int calls = 0;
    // The one-shot request runs beside the continuous updates on the same manager. It takes the
    // first position, even one without an address, and is then finished: calls stays 1 though two
    // more positions follow.
    manager->requestLocation(true, [&](auto, auto address, auto e) {
        ++calls;
        oneShot = address;
        error = e;
    });
    loc::TrackPoint far, near1, near2;
    far.coordinate = { 30.0, 120.0 };
    near1.coordinate = { 43.44, 126.62 };
    near1.time = 5;
    // 0.0005° of latitude is about 56 m, under the filter of 200, so this fix is held back. near1
    // passes, and at about 1.1 km from the known place's centre it gets an address.
    near2.coordinate = { 43.4405, 126.62 };
    near2.time = 6;
    loc::PositionSource::shared().replay({ far, near1, near2 }, 1);
    time.advance(7);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(error);
    EXPECT_FALSE(oneShot); // the first position lies in no known place
    ASSERT_EQ(heard->fixes.size(), 2u); // the third is within 200 m of the second
    EXPECT_FALSE(heard->fixes[0].second);
    ASSERT_TRUE(heard->fixes[1].second);
    EXPECT_EQ(heard->fixes[1].second->city, "吉林市");

    // No position within the time-out: code 2, once.
    loc::PositionSource::shared().stop();
    calls = 0;
    // The source is already stopped, so the time-out is what answers this request. The clock then
    // runs more than three times the limit, so a timer that repeated would show in calls.
    manager->locationTimeout = 3;
    manager->requestLocation(true, [&](auto location, auto, auto e) {
        ++calls;
        EXPECT_FALSE(location);
        error = e;
    });
    time.advance(10);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 2);
}

TEST_F(MapStandIn, APlacesTableIsCheckedWhenLoaded)
{
    auto& search = maps::GeoSearch::shared();
    // The three refusals have different causes: not an array, a latitude beyond 90, a missing
    // radius.
    EXPECT_FALSE(search.loadPlaces("{}"));
    EXPECT_FALSE(search.loadPlaces(R"([{"lat":95,"lon":0,"radius":10}])"));
    EXPECT_FALSE(search.loadPlaces(R"([{"lat":1,"lon":2}])"));
    EXPECT_EQ(search.places().size(), 1u); // unchanged
    // No formattedAddress is given, so it is put together from province, city and district.
    ASSERT_TRUE(search.loadPlaces(R"([{"lat":40.96,"lon":115.45,"radius":20000,"province":"河北省","city":"张家口市","district":"崇礼区"}])"));
    auto address = search.lookUp({ 40.97, 115.46 });
    ASSERT_TRUE(address);
    EXPECT_EQ(address->formattedAddress, "河北省张家口市崇礼区");
    EXPECT_FALSE(search.lookUp({ 39.9, 116.4 }));
}

}
