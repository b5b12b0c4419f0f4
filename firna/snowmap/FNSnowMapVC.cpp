/*
 * Shows a satellite map and finds the routes to draw on it in a chain of steps. viewDidLoad builds
 * the map, then the controls over it, then starts locating; the first position with an address is
 * kept in myLocation and sent to the server, the resort id in the reply asks for the routes, and
 * their text is parsed into polylines. The map then calls back for a renderer for each line.
 * Replies reach the screen through whileAlive, so one that comes after the screen is gone does
 * nothing.
 */
#include "firna/snowmap/FNSnowMapVC.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ToolUtils.h"
#include "firna/common/ViewToast.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/snowmap/FNMapControls.h"
#include "firna/snowmap/FNSelectLocationModel.h"
#include "firna/snowmap/FNSnowParkListController.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

#include <nlohmann/json.hpp>

#include <cstdio>

// Covers a screen destroyed without a last viewDidDisappear. The manager is null if viewDidLoad
// never ran.
FNSnowMapVC::~FNSnowMapVC()
{
    if (locationManager)
        locationManager->stopUpdatingLocation();
}

void FNSnowMapVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    // The opaque map covers the whole view: the background gradient under it never shows.
    if (layer_Bg)
        layer_Bg->hidden = true;
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
    // Terrain is a switch on the MapView class, not on one map, and is set before the map is
    // created.
    maps::MapView::setTerrainEnabled(true);
    mapView = maps::MapView::create(view()->bounds());
    mapView->setIdentifier("mapView");
    std::weak_ptr<FNSnowMapVC> weak = core::weakOf(this);
    // The map gets a weak delegate, so it does not keep alive the screen that owns it.
    mapView->setDelegate(std::weak_ptr<maps::MapViewDelegate>(weak));
    mapView->setMapType(maps::MapType::Satellite);
    // The map shows where the phone is, with the screen's own marker ("我的位置").
    mapView->setShowsUserLocation(true);
    view()->addSubview(mapView);
    // The controls go in after the map so that they lie above it. Locating comes last because its
    // replies draw on mapView.
    initCustomView();
    initData();
}

void FNSnowMapVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    // Hidden again at each appearance, since a screen pushed from here may have shown the bar.
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void FNSnowMapVC::viewDidDisappear(bool animated)
{
    FNBaseViewController::viewDidDisappear(animated);
    // Out of the navigation stack, the screen needs no more positions.
    if (auto* navigation = navigationController())
        for (auto& screen : navigation->viewControllers())
            if (screen.get() == this)
                return;
    // Reached when the screen has left the stack or has no navigation controller. With the
    // snow-park list pushed on top, this screen is still in the stack, so the loop returns and
    // updates go on.
    if (locationManager)
        locationManager->stopUpdatingLocation();
}

void FNSnowMapVC::initCustomView()
{
    const double width = FNScreenWidth();
    const double height = view()->bounds().height();
    const double top = DeviceUtils::StatusBarHeight();
    auto s = [](double x) { return FNScaledLength(x); };

    backButton = FNMapImageButton("backButton", "fanhui2", ui::Rect(s(15), top + s(15), s(34), s(34)));
    backButton->setBackgroundColor(colorWithHexString("#000000", 0.6));
    backButton->layer().cornerRadius = s(17);
    backButton->addTarget(this, &FNSnowMapVC::TouchesToBack, ui::ControlEvent::TouchUpInside);
    view()->addSubview(backButton);

    // The bar is centred on the back button and ends s(50) before the right edge. With a scale of
    // 1 and a width of 375, the button spans 15 to 49, so the bar starts at 64 and is 375 - 50 -
    // 64 = 261 wide.
    const double barLeft = backButton->frame().maxX() + 15;
    const double barHeight = s(36);
    searchBar = ui::View::create(ui::Rect(barLeft, backButton->frame().midY() - barHeight / 2, width - s(50) - barLeft, barHeight));
    searchBar->setIdentifier("searchBar");
    searchBar->setBackgroundColor(colorWithHexString("#F2F5F8"));
    searchBar->layer().cornerRadius = s(18);
    auto icon = ui::ImageView::create(ui::Rect(s(15), (barHeight - s(16)) / 2, s(16), s(16)));
    icon->setImage(ui::Image::named("sousuo"));
    searchBar->addSubview(icon);
    auto hint = ui::Label::create(ui::Rect(s(40), 0, searchBar->bounds().width() - s(40), barHeight));
    hint->setText("请输入要搜索的内容");
    hint->setTextColor(colorWithHexString("#BBBDC4"));
    hint->setFont(ui::Font::system(FNScaledFontSize(15)));
    searchBar->addSubview(hint);
    searchBar->addGestureRecognizer(ui::TapGestureRecognizer::create([this](ui::GestureRecognizer&) { seachSnowEvent(); }));
    view()->addSubview(searchBar);

    // The four buttons are stacked from the bottom up, each placed from the top of the one before,
    // so they must be made in this order. With a scale of 1 and a height of 800 their tops are
    // 660, 430, 372 and 324. The 2D button is 40 wide against 50 for the others, and its inset of
    // 25 instead of 20 keeps all four centres in one column.
    orientationButton = FNMapRoundButton("orientationButton", "orientation", ui::Rect(width - s(20) - s(50), height - s(90) - s(50), s(50), s(50)));
    orientationButton->addTarget(this, &FNSnowMapVC::TouchesOrientationBtn, ui::ControlEvent::TouchUpInside);
    visualSubButton = FNMapRoundButton("visualSubButton", "VisualSubtraction",
        ui::Rect(width - s(20) - s(50), orientationButton->frame().minY() - s(180) - s(50), s(50), s(50)));
    visualSubButton->addTarget(this, &FNSnowMapVC::TouchesVisualSubBtn, ui::ControlEvent::TouchUpInside);
    viewPlusButton = FNMapRoundButton("viewPlusButton", "ViewPlus",
        ui::Rect(width - s(20) - s(50), visualSubButton->frame().minY() - s(8) - s(50), s(50), s(50)));
    viewPlusButton->addTarget(this, &FNSnowMapVC::TouchesViewPlusBtn, ui::ControlEvent::TouchUpInside);
    mapBtn_2D = FNMapTypeButton(ui::Rect(width - s(25) - s(40), viewPlusButton->frame().minY() - s(8) - s(40), s(40), s(40)));
    mapBtn_2D->addTarget(this, &FNSnowMapVC::TouchesMap_2DBtn, ui::ControlEvent::TouchUpInside);
    for (auto* b : { &orientationButton, &visualSubButton, &viewPlusButton, &mapBtn_2D })
        view()->addSubview(*b);
}

void FNSnowMapVC::TouchesToBack(ui::Button&)
{
    if (auto* navigation = navigationController())
        navigation->popViewController(true);
}

void FNSnowMapVC::TouchesViewPlusBtn(ui::Button&)
{
    // One tap tilts by 10 degrees from the map's present angle, so changes made by other means are
    // kept. No limit is applied here; the log reads the angle back from the map instead of
    // printing the sum.
    mapView->setCameraDegree(mapView->cameraDegree() + 10);
    core::log("mapView CameraDegree = %f", mapView->cameraDegree());
}

void FNSnowMapVC::TouchesVisualSubBtn(ui::Button&)
{
    // The opposite step to TouchesViewPlusBtn, with the same size, so one tap on each cancels out
    // unless the map limits the angle.
    mapView->setCameraDegree(mapView->cameraDegree() - 10);
    core::log("mapView CameraDegree = %f", mapView->cameraDegree());
}

void FNSnowMapVC::TouchesMap_2DBtn(ui::Button&)
{
    FNToggleMapType(*mapView, *mapBtn_2D);
}

void FNSnowMapVC::TouchesOrientationBtn(ui::Button&)
{
    FNRecentreOnUser(*mapView);
}

void FNSnowMapVC::seachSnowEvent()
{
    // The list needs a login: without one the login alert is shown and nothing is pushed.
    if (!core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return showLoginAlertView();
    auto list = std::make_shared<FNSnowParkListController>();
    // Before the map has a position the list is given 0, 0, so that value can mean an unknown
    // place.
    const auto& user = mapView->userLocation();
    list->location = user->hasLocation ? user->location.coordinate : loc::Coordinate { 0, 0 };
    list->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(list, true);
}

// --- Locating

void FNSnowMapVC::initData()
{
    startLocation();
}

// Starts two sources of positions at once: running updates, which arrive in
// geoLocationManagerDidUpdateLocation, and a single request answered by the callback below. Both
// end in firstAddressedPosition, which takes whichever brings an address first.
void FNSnowMapVC::startLocation()
{
    locationManager = maps::GeoLocationManager::create();
    std::weak_ptr<FNSnowMapVC> weak = core::weakOf(this);
    // Set before updates start, so that the first one already has a receiver. The pointer is weak
    // because the screen owns the manager.
    locationManager->setDelegate(std::weak_ptr<maps::GeoLocationManagerDelegate>(weak));
    locationManager->distanceFilter = 200;
    locationManager->desiredAccuracy = 0;
    locationManager->locationTimeout = 10;
    locationManager->reGeocodeTimeout = 10;
    // Asks for addresses with the running updates; an update without one never starts the resort
    // lookup.
    locationManager->locatingWithReGeocode = true;
    locationManager->startUpdatingLocation();
    locationManager->requestLocation(true, core::whileAlive(this, [](FNSnowMapVC& self, std::optional<loc::Location> location, std::optional<maps::ReGeocode> address, std::optional<maps::GeoLocationError> error) {
        if (error) {
            core::log("locError:{%ld - %s};", error->code, error->message.c_str());
            // Code 2 ends the handling. After another error the position is still used, provided
            // that both it and an address came with it.
            if (error->code == 2)
                return;
        }
        if (location && address)
            self.firstAddressedPosition(*location);
    }));
}

void FNSnowMapVC::geoLocationManagerDidUpdateLocation(maps::GeoLocationManager&, const loc::Location& location,
    const std::optional<maps::ReGeocode>& address)
{
    // Positions are logged to about a kilometre only.
    core::log("location:{lat:%.2f; lon:%.2f; accuracy:%f}", location.coordinate.latitude, location.coordinate.longitude,
        location.horizontalAccuracy);
    if (address)
        firstAddressedPosition(location);
}

// Lets one position through and drops the rest. If the single request and a running update both
// bring an address, the second finds myLocation set and returns. As myLocation is never cleared,
// the resort lookup runs at most once for the screen, however far the phone moves.
void FNSnowMapVC::firstAddressedPosition(const loc::Location& location)
{
    if (myLocation)
        return;
    myLocation = location;
    requestgetSnowResortsNameWithParam();
}

void FNSnowMapVC::showToast(const std::string& text)
{
    showLoadingMeg(*view(), text, 1);
}

void FNSnowMapVC::requestgetSnowResortsNameWithParam()
{
    // Guards the dereferences below for a caller that comes before any position is known.
    if (!myLocation)
        return;
    // The coordinates are sent as text with six decimals: 39.9042 becomes "39.904200". The longest
    // valid value, such as "-180.000000", has 11 characters, well within the 32 bytes.
    char latitude[32], longitude[32];
    std::snprintf(latitude, sizeof latitude, "%f", myLocation->coordinate.latitude);
    std::snprintf(longitude, sizeof longitude, "%f", myLocation->coordinate.longitude);
    apiClients().maps.requestgetSnowResortsNameWithParam(core::Json { { "latitude", latitude }, { "longitude", longitude } },
        core::whileAlive(this, [](FNSnowMapVC& self, bool success, const core::Json& reply) {
            if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
                return self.showToast(*problem);
            auto resort = FNSelectLocationModel::fromJson(NetResponseEnvelope::dataOf(reply));
            // An empty id ends the chain quietly: no routes are asked for and no toast is shown.
            if (!resort.itemId.empty())
                self.getSnowRoteWithSnowId(resort.itemId);
        }));
}

void FNSnowMapVC::getSnowRoteWithSnowId(const std::string& snowId)
{
    // Last request of the chain. Its data is passed on unparsed, because the routes arrive as JSON
    // text inside the reply.
    apiClients().maps.snowResortsGetRoute(core::Json { { "id", snowId } },
        core::whileAlive(this, [](FNSnowMapVC& self, bool success, const core::Json& reply) {
            if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
                return self.showToast(*problem);
            self.initPolyLineDataWithGpsData(NetResponseEnvelope::dataOf(reply));
        }));
}

void FNSnowMapVC::initPolyLineDataWithGpsData(const core::Json& data)
{
    // Emptied before the checks, so data that is not a string, is empty or does not parse to an
    // array leaves no routes in polyLineArray.
    polyLineArray.clear();
    if (!data.is_string() || data.get<std::string>().empty())
        return;
    // The text is decoded in two stages: this call gives the array of routes, and each route's
    // "gps" is again JSON text, such as "[[116.4,39.9],[116.5,40.0]]", which is parsed inside the
    // loop.
    auto routes = ToolUtils::dictionaryOrArrayWithJsonString(data.get<std::string>());
    if (!routes || !routes->is_array())
        return;
    for (auto& route : *routes) {
        std::vector<loc::Coordinate> coordinates;
        // A route that is no object, or whose gps is empty or unreadable, is not skipped: it ends
        // up as a line without points. This keeps polyLineArray in step with the reply, entry for
        // entry.
        std::string gps = route.is_object() ? core::textAt(route, "gps") : std::string();
        if (auto points = gps.empty() ? std::nullopt : ToolUtils::dictionaryOrArrayWithJsonString(gps); points && points->is_array()) {
            for (auto& point : *points) {
                // [longitude, latitude]; anything else is skipped.
                if (!point.is_array() || point.size() != 2 || !point[0].is_number() || !point[1].is_number())
                    continue;
                // The pair is turned round here: [116.4, 39.9] becomes latitude 39.9, longitude
                // 116.4. Without the swap a route would land in the wrong place or fail isValid().
                loc::Coordinate c { point[1].get<double>(), point[0].get<double>() };
                if (c.isValid())
                    coordinates.push_back(c);
            }
        }
        auto line = maps::Polyline::create(std::move(coordinates));
        polyLineArray.push_back(line);
        mapView->addOverlay(line);
        // A line without points has no area to frame. Each call moves the map again, so the last
        // route that has points decides the final view.
        if (line->pointCount() > 0)
            mapView->setVisibleMapRect(line->boundingMapRect(), ui::EdgeInsets { 20, 20, 20, 20 }, true);
    }
}

// --- Map callbacks

std::shared_ptr<maps::OverlayRenderer> FNSnowMapVC::rendererForOverlay(maps::MapView&, const std::shared_ptr<maps::Overlay>& overlay)
{
    // Only polylines are drawn by this screen; for another kind of overlay the map gets null.
    auto line = std::dynamic_pointer_cast<maps::Polyline>(overlay);
    if (!line)
        return nullptr;
    auto renderer = std::make_shared<maps::PolylineRenderer>(line);
    renderer->strokeColor = ui::Color::rgba(0, 1, 0, 1);
    renderer->lineWidth = 3;
    renderer->lineJoinType = maps::LineJoinType::Round;
    renderer->lineCapType = maps::LineCapType::Round;
    return renderer;
}

std::shared_ptr<maps::AnnotationView> FNSnowMapVC::viewForAnnotation(maps::MapView& map, const std::shared_ptr<maps::Annotation>& annotation)
{
    // The user's own position is the only annotation given a custom marker; for others the answer
    // is null.
    if (!std::dynamic_pointer_cast<maps::UserLocation>(annotation))
        return nullptr;
    auto marker = FNUserPositionView(map, annotation);
    userLocationAnnotationView = marker;
    return marker;
}

void FNSnowMapVC::didSelectAnnotationView(maps::MapView& map, maps::AnnotationView& annotationView)
{
    // Turns the top left corner of the tapped marker into map coordinates by taking off the map's
    // own origin. With the map at 0, 0 and a marker at 120, 300, the map centres on the place
    // under point 120, 300.
    ui::Point corner { annotationView.frame().minX() - map.frame().minX(), annotationView.frame().minY() - map.frame().minY() };
    map.setCenterCoordinate(map.convertPointToCoordinate(corner), true);
}

void FNSnowMapVC::mapViewRequireLocationAuth(maps::MapView&, loc::LocationManager& manager)
{
    // The map asks through this callback when it needs permission; the request is for use at all
    // times, not just while the app is open.
    manager.requestAlwaysAuthorization();
}

void FNSnowMapVC::mapViewRegionWillChange(maps::MapView&, bool)
{
    core::log("====1 %s", "mapView:regionWillChangeAnimated:");
}

void FNSnowMapVC::mapViewRegionDidChange(maps::MapView&, bool)
{
    core::log("====2 %s", "mapView:regionDidChangeAnimated:");
}

void FNSnowMapVC::mapViewDidFailLoadingTerrain(maps::MapView&, const std::string& error)
{
    core::log("error = %s", error.c_str());
}
