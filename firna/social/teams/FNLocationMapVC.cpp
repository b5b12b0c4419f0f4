/*
 * Shows team members on a map and lets the user refresh, recentre and tilt it. Loading the view
 * sends the first request, then creates the map and the buttons over it. A good reply goes to
 * showMembers, which swaps the markers, and the map then asks viewForAnnotation for the view that
 * draws a marker. `annotationList` remembers which markers are on the map, so that the next reply
 * can take them off.
 */
#include "firna/social/teams/FNLocationMapVC.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/common/ZKTools.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/snowmap/CustomAnnotationView.h"
#include "firna/snowmap/FNMapControls.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

namespace {
constexpr const char* kMemberReuse = "customReuseIndetifier";
}

FNLocationMapVC::~FNLocationMapVC()
{
    // The map is created in viewDidLoad, so it is null if the view was never loaded.
    if (mapView)
        mapView->setShowsUserLocation(false);
}

void FNLocationMapVC::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
    annotationList.clear();
    // showMembers needs `mapView`, so the reply has to be handled after the map below exists.
    requestgetListGpsWithParam();

    // Both are static calls: they set the map class, not one map, and come before the map is
    // created.
    maps::MapView::setTerrainEnabled(true);
    maps::MapView::setMetalEnabled(true);
    mapView = maps::MapView::create(view()->bounds());
    mapView->setIdentifier("mapView");
    // The controller owns the map, so the map gets a weak reference back. A shared one would keep
    // both alive for good.
    mapView->setDelegate(std::weak_ptr<maps::MapViewDelegate>(core::weakOf(this)));
    mapView->setMapType(maps::MapType::Satellite);
    mapView->setZoomLevel(18, true);
    view()->addSubview(mapView);
    addButtons();
}

void FNLocationMapVC::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    // viewDidLoad runs once, but this runs at each appearance, so the bar is hidden again after
    // another screen has shown it.
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
    mapView->setShowsUserLocation(true);
    mapView->setUserTrackingMode(maps::UserTrackingMode::Follow, false);
}

void FNLocationMapVC::viewDidLayoutSubviews()
{
    ui::ViewController::viewDidLayoutSubviews();
    // Layout can run before the map exists. Only the map is resized here; the buttons keep the
    // frames that addButtons gave them.
    if (mapView)
        mapView->setFrame(view()->bounds());
}

void FNLocationMapVC::addButtons()
{
    const double width = FNScreenWidth();
    const double height = view()->bounds().height();
    auto s = [](double x) { return FNScaledLength(x); };

    backButton = FNMapImageButton("backButton", "fanhui2", ui::Rect(s(15), DeviceUtils::StatusBarHeight() + s(15), s(34), s(34)));
    backButton->setBackgroundColor(colorWithHexString("#000000", 0.6));
    backButton->layer().cornerRadius = s(17);
    backButton->addTarget(this, &FNLocationMapVC::TouchesToBack, ui::ControlEvent::TouchUpInside);

    refreshButton = FNMapImageButton("refreshButton", "shuaxin", ui::Rect((width - s(135)) / 2, height - s(30) - s(30), s(135), s(30)));
    refreshButton->setTitle("  刷新位置信息");
    refreshButton->setTitleColor(ui::Color::whiteColor());
    refreshButton->titleLabel().setFont(ui::Font::system(FNScaledFontSize(13)));
    refreshButton->setBackgroundColor(colorWithHexString("#000000", 0.6));
    refreshButton->layer().cornerRadius = 6;
    refreshButton->addTarget(this, &FNLocationMapVC::TouchesRefresh, ui::ControlEvent::TouchUpInside);

    // The right-hand column is built from the bottom up, each button from the top of the one
    // before, so the order of creation matters. In unscaled units, a view 800 high gives tops of
    // 660, 610, 560 and 520.
    const double right = width - s(20) - s(50);
    orientationButton = FNMapRoundButton("orientationButton", "orientation", ui::Rect(right, height - s(90) - s(50), s(50), s(50)));
    orientationButton->addTarget(this, &FNLocationMapVC::TouchesOrientationBtn, ui::ControlEvent::TouchUpInside);
    visualSubButton = FNMapRoundButton("visualSubButton", "VisualSubtraction", ui::Rect(right, orientationButton->frame().minY() - s(50), s(50), s(50)));
    visualSubButton->addTarget(this, &FNLocationMapVC::TouchesVisualSubBtn, ui::ControlEvent::TouchUpInside);
    viewPlusButton = FNMapRoundButton("viewPlusButton", "ViewPlus", ui::Rect(right, visualSubButton->frame().minY() - s(50), s(50), s(50)));
    viewPlusButton->addTarget(this, &FNLocationMapVC::TouchesViewPlusBtn, ui::ControlEvent::TouchUpInside);
    // This button is 40 wide, not 50, and its margin is 25, not 20, so its centre stays in line
    // with the column, 45 from the right edge.
    mapBtn_2D = FNMapTypeButton(ui::Rect(width - s(25) - s(40), viewPlusButton->frame().minY() - s(40), s(40), s(40)));
    mapBtn_2D->addTarget(this, &FNLocationMapVC::TouchesMap_2DBtn, ui::ControlEvent::TouchUpInside);

    // Added after the map, so that the buttons lie above it and receive the taps.
    for (auto* b : { &backButton, &refreshButton, &orientationButton, &visualSubButton, &viewPlusButton, &mapBtn_2D })
        view()->addSubview(*b);
}

void FNLocationMapVC::requestgetListGpsWithParam()
{
    apiClients().teams.requestgetListGpsWithParam(core::Json { { "teamCode", teamCode } }, core::whileAlive(this, [](FNLocationMapVC& self, bool success, const core::Json& reply) {
        // A failed call and a refusal in the reply both end here, before showMembers, so the old
        // list and markers stay.
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return showLoadingMeg(*self.view(), *problem, 1);
        self.showMembers(NetResponseEnvelope::dataOf(reply));
    }));
}

void FNLocationMapVC::showMembers(const core::Json& data)
{
    auto me = ZKTools::shareInstance().UserInfo();
    const std::string myUid = me ? me->userUid : std::string();
    // The old markers must come off the map while the list still holds them; once it is cleared,
    // nothing here could name them.
    for (auto& marker : annotationList)
        mapView->removeAnnotation(marker);
    annotationList.clear();
    GPSList = FNListGpsModel::arrayFromJson(data);
    for (auto& member : GPSList) {
        auto place = member.coordinate();
        // Without the test for an empty `myUid`, members whose `userUid` is missing would be taken
        // for the user when nobody is signed in.
        if (!place || (!myUid.empty() && member.userUid == myUid))
            continue;
        auto marker = maps::PointAnnotation::create(*place, member.name);
        // The subtitle carries the avatar's address to viewForAnnotation, which is given only the
        // annotation.
        marker->subtitle = member.avatar;
        annotationList.push_back(marker);
    }
    mapView->addAnnotations(annotationList);
}

void FNLocationMapVC::TouchesToBack(ui::Button&)
{
    if (auto* navigation = navigationController())
        navigation->popViewController(true);
}

void FNLocationMapVC::TouchesRefresh(ui::Button&)
{
    requestgetListGpsWithParam();
    // The tilt is reset at once, without waiting for the reply.
    mapView->setCameraDegree(0);
}

void FNLocationMapVC::TouchesOrientationBtn(ui::Button&)
{
    FNRecentreOnUser(*mapView);
}

void FNLocationMapVC::TouchesVisualSubBtn(ui::Button&)
{
    // Steps from the map's own current angle, so no second copy is kept here that the reset in
    // TouchesRefresh could leave out of date.
    mapView->setCameraDegree(mapView->cameraDegree() - 10);
}

void FNLocationMapVC::TouchesViewPlusBtn(ui::Button&)
{
    mapView->setCameraDegree(mapView->cameraDegree() + 10);
}

void FNLocationMapVC::TouchesMap_2DBtn(ui::Button&)
{
    FNToggleMapType(*mapView, *mapBtn_2D);
}

std::shared_ptr<maps::AnnotationView> FNLocationMapVC::viewForAnnotation(maps::MapView& map, const std::shared_ptr<maps::Annotation>& annotation)
{
    // The user's position arrives through this same callback, so it is sorted out first; otherwise
    // it would be drawn as a member.
    if (std::dynamic_pointer_cast<maps::UserLocation>(annotation)) {
        userLocationAnnotationView = FNUserPositionView(map, annotation);
        return userLocationAnnotationView;
    }
    // The cast gives null when there is no view to reuse, and a new one is then made under the
    // same identifier.
    auto member = std::dynamic_pointer_cast<CustomAnnotationView>(map.dequeueReusableAnnotationView(kMemberReuse));
    if (member)
        member->setAnnotation(annotation);
    else
        member = CustomAnnotationView::initWithAnnotation(annotation, kMemberReuse);
    // Set for new and reused views alike, because a reused one still carries the previous member's
    // picture and name.
    member->setPortraitWithURL(annotation->subtitle, ui::Image::named("DefaultAvatar"));
    member->setName(annotation->title);
    // The subtitle holds an address, not a text to show in a callout.
    member->canShowCallout = false;
    member->draggable = true;
    return member;
}

void FNLocationMapVC::mapViewRequireLocationAuth(maps::MapView&, loc::LocationManager& manager)
{
    // The members' map has no use for the position while the app is in the background.
    manager.requestWhenInUseAuthorization();
}

FNLocationMapVC::TestView FNLocationMapVC::testView() const
{
    // `GPSList` is handed out by reference: it is valid while the controller lives and changes
    // with the next good reply.
    return { GPSList, userLocationAnnotationView.get() };
}
