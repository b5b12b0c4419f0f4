/*
 * Shows a single market point on a full-screen satellite map with its own back button in place of
 * the navigation bar. The point is copied in through setModel before the view loads; viewDidLoad
 * centres the map on it and adds the annotation, for which the map then asks viewForAnnotation for
 * a marker. Once the map has finished loading, it is centred on the point again.
 */
#include "firna/snowmap/FNMarketPointMapController.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/snowmap/CustomAnnotationView.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"

namespace {
constexpr const char* kPointReuse = "customReuseIndetifier";
}

void FNMarketPointMapController::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    // The bar is hidden just while this screen shows; viewWillDisappear brings it back for the
    // screen that comes next.
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void FNMarketPointMapController::viewWillDisappear(bool animated)
{
    FNBaseViewController::viewWillDisappear(animated);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void FNMarketPointMapController::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    // A setting of the map class, not of one map, so it is made before the map is created.
    maps::MapView::setTerrainEnabled(true);
    mapView = maps::MapView::create(view()->bounds());
    mapView->setIdentifier("mapView");
    std::weak_ptr<FNMarketPointMapController> weak = core::weakOf(this);
    // The screen owns the map, so the map gets a weak delegate; a strong one would make a cycle
    // and neither would be freed. core::weakOf needs the screen to be held by a shared_ptr.
    mapView->setDelegate(std::weak_ptr<maps::MapViewDelegate>(weak));
    mapView->setMapType(maps::MapType::Satellite);
    view()->addSubview(mapView);
    mapView->setShowsUserLocation(false);

    const loc::Coordinate point { model.lat, model.lon };
    mapView->setCenterCoordinate(point, true);
    pointAnnotation = maps::PointAnnotation::create(point, model.name);
    mapView->addAnnotation(pointAnnotation);
    mapView->setZoomLevel(17, true);

    auto s = [](double x) { return FNScaledLength(x); };
    auto back = ui::Button::create(ui::ButtonType::Custom, ui::Rect(s(15), DeviceUtils::StatusBarHeight() + s(15), s(34), s(34)));
    back->setIdentifier("backButton");
    back->setImage(ui::Image::named("fanhui2"));
    back->setBackgroundColor(colorWithHexString("#000000", 0.6));
    // Half the side of 34, which makes the button a circle.
    back->layer().cornerRadius = s(17);
    back->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        if (auto* navigation = navigationController())
            navigation->popViewController(true);
    });
    view()->addSubview(back);
}

void FNMarketPointMapController::mapViewDidFinishLoadingMap(maps::MapView& map)
{
    map.setUserTrackingMode(maps::UserTrackingMode::Follow, true);
    map.setShowsUserLocation(false);
    // Centring comes last because following the user can move the map away from the point.
    map.setCenterCoordinate(loc::Coordinate { model.lat, model.lon }, true);
}

std::shared_ptr<maps::AnnotationView> FNMarketPointMapController::viewForAnnotation(maps::MapView& map,
    const std::shared_ptr<maps::Annotation>& annotation)
{
    // The user's own position gets no custom marker from here; without this check it would carry
    // the point's name and picture.
    if (std::dynamic_pointer_cast<maps::UserLocation>(annotation))
        return nullptr;
    auto view = std::dynamic_pointer_cast<CustomAnnotationView>(map.dequeueReusableAnnotationView(kPointReuse));
    if (!view)
        view = CustomAnnotationView::initWithAnnotation(annotation, kPointReuse);
    view->canShowCallout = false;
    // Dragging moves the marker alone: nothing here writes the new place back to the model, and a
    // later centring still uses the model's position.
    view->draggable = true;
    view->setPortrait(ui::Image::named("lianluodian"));
    // Taken from the model and not from the annotation, which works because this map shows one
    // point.
    view->setName(model.name);
    return view;
}
