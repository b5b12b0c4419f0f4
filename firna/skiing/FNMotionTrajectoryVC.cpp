/*
 * Lays out a record's track map above its summary card and leads on to the replay or the share
 * sheet. viewDidLoad builds the views, then the track, then the two pins, which need both. The
 * route line follows when the map reports that it has loaded. FNRecordTrackMap supplies the map,
 * the points and the delegate's answers for pins and lines. The record and type have to be set
 * before the view loads, because the card and the track are built from them at that moment.
 */
#include "firna/skiing/FNMotionTrajectoryVC.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/skiing/FNMapTrackerController.h"
#include "platform/core/Settings.h"
#include "platform/core/WhileAlive.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/share/ActivityViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

// Height before scaling; the map gets what the scaled card leaves of the view.
constexpr double kCardHeight = 512;

}

void FNMotionTrajectoryVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
    initCustomView();
    m_track = std::make_unique<FNRecordTrackMap>(m_dataModel);
    coordinateArray = m_track->points();
    // With a single point both pins would fall on the same place, and front() and back() of an
    // empty vector are undefined, so shorter tracks get no pins.
    if (coordinateArray.size() >= 2) {
        addAnnotationWithCooordinate(coordinateArray.front(), "begin");
        addAnnotationWithCooordinate(coordinateArray.back(), "end");
    }
}

void FNMotionTrajectoryVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    // Hidden again on each appearance, since a screen pushed on top may have shown the bar in the
    // meantime.
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void FNMotionTrajectoryVC::initCustomView()
{
    const ui::Rect b = view()->bounds();
    auto s = [](double x) { return FNScaledLength(x); };
    const double cardHeight = s(kCardHeight);
    mapView = FNRecordTrackMap::makeMap(*view(), ui::Rect(0, 0, b.width(), b.height() - cardHeight), core::weakOf(this));

    detailInfoView = std::make_shared<FNSkilingDetailInfoView>(m_dataModel, type, ui::Rect(0, b.height() - cardHeight, b.width(), cardHeight));
    detailInfoView->setIdentifier("detailInfoView");
    detailInfoView->shareButtonClick = core::whileAlive(this, [](FNMotionTrajectoryVC& self) {
        self.shareButtonClick();
    });
    view()->addSubview(detailInfoView);

    // A transparent control of the screen's size centred on the map: a tap on the map, or on the
    // card's upper half, opens the replay. It ends above the card's share button.
    const ui::Rect map = mapView->frame();
    // In a 375 × 812 view with a card of 512, the map is 300 high with its middle at 150. The
    // control then runs from -256 to 556, which is halfway down the card.
    playCircle = ui::Button::create(ui::ButtonType::Custom, ui::Rect(map.midX() - b.width() / 2, map.midY() - b.height() / 2, b.width(), b.height()));
    playCircle->setIdentifier("playCircle");
    playCircle->addTarget(this, &FNMotionTrajectoryVC::TouchplayCircle, ui::ControlEvent::TouchUpInside);
    view()->addSubview(playCircle);
    playImage = FNRecordTrackMap::makePlayImage(*view(), ui::Point { map.midX(), map.midY() });
    // Added after playCircle so that it lies above it; underneath, its taps would open the replay
    // instead of going back.
    backButton = FNRecordTrackMap::makeBackButton(*view());
    backButton->addTarget(this, &FNMotionTrajectoryVC::TouchesToBack, ui::ControlEvent::TouchUpInside);
}

void FNMotionTrajectoryVC::addAnnotationWithCooordinate(loc::Coordinate coordinate, const std::string& title)
{
    mapView->addAnnotation(maps::PointAnnotation::create(coordinate, title));
}

void FNMotionTrajectoryVC::mapViewDidFinishLoadingMap(maps::MapView&) { initRoute(); }

void FNMotionTrajectoryVC::initRoute()
{
    // Draws the route once, even if the map reports loading again. The map exists before m_track
    // does, so an early report returns without setting the flag and leaves the drawing to a later
    // one.
    if (m_routeDrawn || !m_track)
        return;
    m_routeDrawn = true;
    // Room above for the pins' pictures, beside for the back button's column.
    m_track->drawRoute(*mapView, ui::EdgeInsets { 36, 24, 16, 24 });
}

std::shared_ptr<maps::AnnotationView> FNMotionTrajectoryVC::viewForAnnotation(maps::MapView& map, const std::shared_ptr<maps::Annotation>& annotation)
{
    return FNRecordTrackMap::viewFor(map, annotation);
}

std::shared_ptr<maps::OverlayRenderer> FNMotionTrajectoryVC::rendererForOverlay(maps::MapView&, const std::shared_ptr<maps::Overlay>& overlay)
{
    return FNRecordTrackMap::rendererFor(overlay);
}

void FNMotionTrajectoryVC::shareButtonClick()
{
    ui::Window* window = ui::Application::shared().keyWindow();
    if (!window)
        return;
    // A picture of the screen as it is, at the phone's scale.
    auto picture = ui::snapshot(*window, ui::Screen::main().scale);
    std::vector<share::ActivityViewController::Item> items;
    // "%@雪场" with the resort's name, which the server may already give with that ending.
    const std::string suffix = "雪场";
    // The size test comes first because the subtraction is unsigned and would wrap for a shorter
    // name. "万龙" becomes "万龙雪场", while "万龙雪场" stays as it is.
    const bool named = locationValue.size() >= suffix.size() && locationValue.compare(locationValue.size() - suffix.size(), suffix.size(), suffix) == 0;
    // Each item fills one of its three slots: text, picture or link.
    items.push_back({ "当前雪场: " + locationValue + (named ? "" : suffix), nullptr, {} });
    items.push_back({ {}, picture, {} });
    items.push_back({ {}, nullptr, core::Settings::value("FIRNA_SHARE_LINK") });
    auto sheet = std::make_shared<share::ActivityViewController>(std::move(items));
    sheet->sourceRect = detailInfoView->frame();
    presentViewController(sheet, true);
}

void FNMotionTrajectoryVC::TouchplayCircle(ui::Button&)
{
    auto replay = std::make_shared<FNMapTrackerController>();
    // Type and record are handed over before the push, so the replay has them when its view loads.
    replay->type = type;
    replay->setDataModel(m_dataModel);
    if (auto* navigation = navigationController())
        navigation->pushViewController(replay, true);
}

void FNMotionTrajectoryVC::TouchesToBack(ui::Button&)
{
    if (auto* navigation = navigationController())
        navigation->popViewController(true);
}
