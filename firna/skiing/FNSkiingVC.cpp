/*
 * Records one ski session from the moment the screen loads until it is uploaded or left. Map
 * positions pass through the session's track step and location manager altitudes through its drop
 * step, and the labels are then redrawn from the session's totals. The journal is written
 * alongside, so it has to be told of pauses, the resort and the end as well as the positions.
 * Ending runs one way: a hold on the end control ticks the ring, a full ring uploads, and an
 * accepted upload swaps this screen for the trajectory. The flags m_uploading, m_finished and
 * m_endAsked keep those steps from overlapping and decide whether the journal outlives the screen.
 */
#include "firna/skiing/FNSkiingVC.h"

#include "firna/common/StringCategory.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DataTimeTool.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/common/ZKTools.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/skiing/FNMotionTrajectoryVC.h"
#include "firna/skiing/FNSkilingRecordInfoView.h"
#include "firna/snowmap/FNSnowMapVC.h"
#include "firna/social/teams/FNLocationMapVC.h"
#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Start and end are kept as text in this pattern, so both are exact to the second only.
constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm:ss";
constexpr double kRingTick = 0.03;
constexpr int kRingTicks = 100; // 3 s of ticks fill the ring
// Compared with the session's summed distance by less-than: 9.99 m is refused and exactly 10 m may
// be uploaded.
constexpr double kShortestSession = 10.0; // metres
constexpr const char* kJournalAtRiskText = "无法在本机暂存本次滑雪记录，中途退出将丢失记录";

std::string figure(double value)
{
    return FNDecimalText(value, 2, "0.00");
}

double nowSeconds()
{
    return core::Clock::shared().now();
}

}

// The ring timer repeats until it is invalidated, so a screen destroyed in the middle of a hold
// stops it here.
FNSkiingVC::~FNSkiingVC()
{
    if (timer)
        timer->invalidate();
}

// The order matters. buildControls() creates the end button, the time label and the figure labels
// that the later lines use, and showState() comes last because it touches the slider as well as
// the buttons.
void FNSkiingVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(ui::Color::black());

    buildControls();

    // Sizes are drawn for a screen 375 wide and scaled from there. On a 414 wide screen w is
    // 1.104, so a 52 high bar becomes ceil(57.4) = 58.
    const double w = FNScreenWidth() / 375.0;
    const double screenHeight = view()->bounds().height();
    // The left inset is 46 and the width gives up 92, which leaves 46 on the right too: at 375 the
    // bar runs from 46 to 329. Its top is its own height plus a gap of 38 above the bottom safe
    // area.
    sliderView = HBLockSliderView::create(ui::Rect { std::ceil(46 * w),
        screenHeight - std::ceil(52 * w) - std::ceil(38 * w) - DeviceUtils::vg_safeDistanceBottom(), FNScreenWidth() - std::ceil(92 * w),
        std::ceil(52 * w) });
    sliderView->setIdentifier("sliderView");
    sliderView->layer().cornerRadius = std::ceil(26 * w);
    sliderView->setThumbBeginImage(ui::Image::named("suo"), ui::Image::named("suo"));
    sliderView->setColorForBackgroud(colorWithHexString("#D1D3DF"), colorWithHexString("#D1D3DF"), ui::Color::clear(), ui::Color::black(),
        ui::Color::whiteColor());
    sliderView->setBackgroundColor(colorWithHexString("#1E1D22"));
    sliderView->setText("向右滑动解锁 >>");
    sliderView->delegate = this;
    view()->addSubview(sliderView);

    // The end button has no tap action, so this recognizer is the only way to end a session.
    auto press = ui::LongPressGestureRecognizer::create();
    press->addTarget(this, &FNSkiingVC::longPress);
    endButton->addGestureRecognizer(press);
    // Same side length as the round buttons in buildControls(), so the ring follows the edge of
    // the end button. Change the two together.
    circleView = HWCircleView::create(ui::Rect { 0, 0, std::ceil(74 * w), std::ceil(74 * w) });
    circleView->setIdentifier("circleView");
    circleView->progerssColor = ui::Color::whiteColor();
    circleView->progerssBackgroundColor = ui::Color::clear();
    circleView->progerWidth = 2;
    circleView->setProgress(0);
    // The ring covers the whole button and must not take the touches meant for it.
    circleView->setUserInteractionEnabled(false);
    endButton->addSubview(circleView);

    // Shown until the first accepted step or believable altitude replaces them.
    slidingMileLabel->setText("0.00");
    highSpeedLabel->setText("0.00");
    slidingDropLabel->setText("0.00");
    slidingNumLabel->setText("0");
    maxGradientLabel->setText("0.00");
    elevationLabel->setText("0.00");

    stopwatchLabel = stopwatch::StopwatchLabel::create(timeLabel);
    stopwatchLabel->timeFormat = "HH:mm:ss";
    stopwatchLabel->resetTimerAfterFinish = true;
    // The journal does not exist yet when the sources start, which is why the position handlers
    // test m_journal before they write to it.
    startSources();
    if (stopwatchLabel->counting())
        stopwatchLabel->reset();
    stopwatchLabel->start();
    // The same text names the start in the journal and in the uploaded record, so it is taken once
    // and not changed afterwards.
    startTime = DataTimeTool::stringFromDate(nowSeconds(), kTimeFormat);
    m_journal = FNRecordingJournal::begin(startTime);
    // Said on the screen at once, each time the journal stops being written (a full disk): the
    // session goes on in memory and is uploaded at its end, but a kill meanwhile would lose it.
    m_journal->onWriteFailure = core::whileAlive(this, [](FNSkiingVC& self) {
        showLoadingMeg(*self.view(), kJournalAtRiskText, 2);
    });
    // The failure handler is attached only after begin() has returned, so a journal that could not
    // be set up at all has to be asked about separately.
    if (!m_journal->usable())
        showLoadingMeg(*view(), kJournalAtRiskText, 2);
    showState(State::Running);
}

// Creates the controls with all of them visible; showState() then hides those that do not belong
// to the state. Pause and end share one frame, as do lock and continue, so a state must never show
// both of a pair.
void FNSkiingVC::buildControls()
{
    const double w = FNScreenWidth() / 375.0;
    const double width = FNScreenWidth();
    const double top = DeviceUtils::StatusBarHeight();
    const double bottom = view()->bounds().height() - DeviceUtils::vg_safeDistanceBottom();

    backButton = addButton("backButton", "返回", { 15, top + 15, 60, 34 }, &FNSkiingVC::TouchToBack);
    mapViewButton = addButton("mapViewButton", "雪场地图", { width - 15 - 90, top + 15, 90, 34 }, &FNSkiingVC::mapViewButtonClickEvent);
    friendsViewButton = addButton("friendsViewButton", "队友位置", { width - 15 - 90, top + 55, 90, 34 },
        &FNSkiingVC::friendsViewButtonClickEvent);

    timeLabel = addFigure("timeLabel", "时长", { 0, top + 110, width, 56 }, 44);
    // Three equal columns. A value is 40 high with a 20 high caption under it, so the first row
    // ends at top + 260 and leaves 30 before the second.
    const double column = width / 3;
    const double row1 = top + 200, row2 = top + 290;
    slidingMileLabel = addFigure("slidingMileLabel", "里程(km)", { 0, row1, column, 40 }, 28);
    highSpeedLabel = addFigure("highSpeedLabel", "最高速度(km/h)", { column, row1, column, 40 }, 28);
    slidingDropLabel = addFigure("slidingDropLabel", "累计落差(m)", { 2 * column, row1, column, 40 }, 28);
    slidingNumLabel = addFigure("slidingNumLabel", "滑行趟数", { 0, row2, column, 40 }, 28);
    maxGradientLabel = addFigure("maxGradientLabel", "最大坡度(度)", { column, row2, column, 40 }, 28);
    elevationLabel = addFigure("elevationLabel", "海拔(m)", { 2 * column, row2, column, 40 }, 28);

    // At a width of 375 the circles are 74 across: the left one spans 93.5 to 167.5 and the right
    // one starts at 207.5, 40 apart around the middle.
    const double round = std::ceil(74 * w);
    const double controlsTop = bottom - std::ceil(38 * w) - round;
    pauseButton = addButton("pauseButton", "暂停", { width / 2 - round - 20, controlsTop, round, round }, &FNSkiingVC::TouchToPauseButton);
    lockButton = addButton("lockButton", "锁屏", { width / 2 + 20, controlsTop, round, round }, &FNSkiingVC::TouchToLockButton);
    endButton = addButton("endButton", "长按结束", { width / 2 - round - 20, controlsTop, round, round }, nullptr);
    // Four characters in a smaller face, clear of the ring that fills while the button is held.
    endButton->titleLabel().setFont(ui::Font::system(std::floor(14 * w)));
    continueButton = addButton("continueButton", "继续", { width / 2 + 20, controlsTop, round, round }, &FNSkiingVC::TouchToContinueButton);
    // Half the side makes a circle and replaces the radius of 8 that addButton() gave them.
    for (auto* b : { &pauseButton, &lockButton, &endButton, &continueButton })
        (*b)->layer().cornerRadius = round / 2;
}

// Adds a value label and a fixed caption directly below it. Only the value label is returned,
// since the caption is not changed again; its text is left for the caller to set.
std::shared_ptr<ui::Label> FNSkiingVC::addFigure(const std::string& identifier, const std::string& caption, ui::Rect frame,
    double fontSize)
{
    auto label = ui::Label::create(frame);
    label->setIdentifier(identifier);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::boldSystem(fontSize));
    label->setTextColor(ui::Color::whiteColor());
    view()->addSubview(label);
    auto title = ui::Label::create(ui::Rect { frame.origin.x, frame.origin.y + frame.size.height, frame.size.width, 20 });
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setFont(ui::Font::system(13));
    title->setTextColor(colorWithHexString("#9A9CA5"));
    title->setText(caption);
    view()->addSubview(title);
    return label;
}

// A null action leaves the button without a target, which the end button relies on because it
// answers to a hold instead of a tap.
std::shared_ptr<ui::Button> FNSkiingVC::addButton(const std::string& identifier, const std::string& title, ui::Rect frame,
    void (FNSkiingVC::*action)(ui::Button&))
{
    auto button = ui::Button::create(ui::ButtonType::Custom, frame);
    button->setIdentifier(identifier);
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->setBackgroundColor(colorWithHexString("#2A2B31"));
    button->layer().cornerRadius = 8;
    if (action)
        button->addTarget(this, action, ui::ControlEvent::TouchUpInside);
    view()->addSubview(button);
    return button;
}

// Two sources run side by side: the map supplies positions for distance, speed and slope, the
// location manager supplies altitudes for the drop.
void FNSkiingVC::startSources()
{
    std::weak_ptr<FNSkiingVC> weak = core::weakOf(this); // the map and the positions report to the screen
    // The map serves as a position source here and not as a picture: it has an empty frame and
    // stays hidden, but is still added to the view.
    mapView = maps::MapView::create(ui::Rect {});
    mapView->setIdentifier("mapView");
    mapView->setHidden(true);
    mapView->distanceFilter = 5;
    mapView->desiredAccuracy = 10;
    mapView->setUserTrackingMode(maps::UserTrackingMode::Follow, false);
    mapView->setDelegate(std::weak_ptr<maps::MapViewDelegate>(weak));
    view()->addSubview(mapView);
    mapView->setShowsUserLocation(true);
    mapView->setRegion(mapView->regionThatFits(maps::regionMakeWithDistance(mapView->centerCoordinate(), 3200, 3200)), true);

    locationManager = loc::LocationManager::create();
    locationManager->desiredAccuracy = 0; // best
    locationManager->allowsBackgroundLocationUpdates = true;
    // The delegate is set before updates are started, so that the first locations already have a
    // receiver.
    locationManager->setDelegate(std::weak_ptr<loc::LocationManagerDelegate>(weak));
    locationManager->requestAlwaysAuthorization();
    locationManager->startUpdatingLocation();
}

void FNSkiingVC::viewWillAppear(bool animated)
{
    // Repeated on each appearance, because a screen that covered this one may have brought the bar
    // back.
    FNBaseViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void FNSkiingVC::viewDidDisappear(bool animated)
{
    FNBaseViewController::viewDidDisappear(animated);
    // Covered by another screen, the session goes on; out of the navigation stack, it ends.
    bool inStack = false;
    // The screen may be in the stack itself or inside a container that is, so each entry is
    // compared with this screen and then with its parents. Without a navigation controller the
    // answer stays false and the session ends.
    if (auto* navigation = navigationController())
        for (auto& screen : navigation->viewControllers())
            for (ui::ViewController* c = this; c && !inStack; c = c->parentViewController())
                inStack = screen.get() == c;
    if (inStack)
        return;
    // Left without ending: the session is dropped, as it always was. Ended but not taken by the
    // server: its journal stays for the next start.
    if (m_journal && !m_finished && !m_endAsked)
        m_journal->remove();
    // Letting go of the object does not ask for the stored record to be removed; remove() above
    // does that, and only for a session the user never tried to end.
    m_journal.reset();
    stopTracking();
    if (locationManager)
        locationManager->stopUpdatingLocation();
    stopwatchLabel->pause();
    stopRing();
}

// Sets visibility only. The stopwatch and the journal are handled by the callers, so locking and
// unlocking leave the recording as it is.
void FNSkiingVC::showState(State state)
{
    m_state = state;
    const bool running = state == State::Running, locked = state == State::Locked, paused = state == State::Paused;
    backButton->setHidden(!running);
    pauseButton->setHidden(!running);
    lockButton->setHidden(!running);
    sliderView->setHidden(!locked);
    endButton->setHidden(!paused);
    continueButton->setHidden(!paused);
}

void FNSkiingVC::TouchToBack(ui::Button&)
{
    if (auto* navigation = navigationController())
        navigation->popViewController(true);
}

// The end time of the record is the last pause, not the moment the ring fills: pause at 10:30,
// hold at 10:31, and 10:30 is sent. The end button shows only while paused, so endTime has been
// set before an upload can begin.
void FNSkiingVC::TouchToPauseButton(ui::Button&)
{
    stopwatchLabel->pause();
    endTime = DataTimeTool::stringFromDate(nowSeconds(), kTimeFormat);
    if (m_journal)
        m_journal->pause(endTime);
    showState(State::Paused);
}

void FNSkiingVC::TouchToLockButton(ui::Button&)
{
    showState(State::Locked);
}

// endTime keeps the earlier pause until the next one overwrites it; the journal is told that the
// pause no longer stands.
void FNSkiingVC::TouchToContinueButton(ui::Button&)
{
    stopwatchLabel->start();
    if (m_journal)
        m_journal->resume();
    showState(State::Running);
}

void FNSkiingVC::sliderEndValueChanged(HBLockSliderView& slider)
{
    // An exact comparison: a slide that stops at 0.99 leaves the screen locked.
    if (slider.value() == 1.0)
        showState(State::Running);
}

// Pushing leaves this screen in the stack, so viewDidDisappear() returns early and the recording
// goes on underneath.
void FNSkiingVC::mapViewButtonClickEvent(ui::Button&)
{
    auto screen = std::make_shared<FNSnowMapVC>();
    screen->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(screen, true);
}

void FNSkiingVC::friendsViewButtonClickEvent(ui::Button&)
{
    if (!core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return showLoginAlertView();
    // The reply may come after the user has moved on; whileAlive drops it if this screen is gone.
    // Failure is checked before the team is read, and a reply without a team status ends in a
    // toast instead of the map.
    apiClients().teams.requestgetUserTeamWithParam(core::Json::object(), core::whileAlive(this, [](FNSkiingVC& self, bool success, const core::Json& reply) {
        if (success)
            core::log("%s", core::dumpJson(reply).c_str());
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return self.showToast(*problem);
        self.teamModel = FNUserIsTeamModel::fromJson(NetResponseEnvelope::dataOf(reply));
        if (!core::truthyOf(self.teamModel.status))
            return self.showToast("当前未处于队伍中");
        auto map = std::make_shared<FNLocationMapVC>();
        map->setTeamCode(self.teamModel.teamName);
        if (auto* navigation = self.navigationController())
            navigation->pushViewController(map, true);
    }));
}

// --- Positions

void FNSkiingVC::mapViewDidUpdateUserLocation(maps::MapView& map, const maps::UserLocation& userLocation, bool)
{
    // stopTracking() clears mapView, so a late callback from the released map fails this test and
    // cannot alter a session that has ended.
    if (&map != mapView.get())
        return;
    const loc::Location& fix = userLocation.location;
    if (fix.coordinate.isValid()) {
        map.setCenterCoordinate(fix.coordinate, true);
        // An empty name counts as not found and is asked for again. The flag matters because
        // positions can arrive faster than replies.
        if ((!slidingLocation || slidingLocation->empty()) && !m_lookingUpResort)
            requestResortName(fix);
        // Positions are logged to about a kilometre only.
        core::log("La:%.2f, Lo:%.2f", fix.coordinate.latitude, fix.coordinate.longitude);
    }
    // Read before trackStep() runs, because for the first position there is no earlier one and so
    // no distance worth logging.
    bool first = !m_session.preLocation;
    // The journal gets the position before trackStep() judges it, so it also holds those that are
    // then left out of the figures.
    if (m_journal && !m_finished)
        m_journal->addFix(fix);
    auto step = m_session.trackStep(fix);
    if (!first)
        core::log("与上一位置点的距离为:%f", m_session.lastStepDistance);
    // Only an accepted step goes on to the labels; the other results return and leave the last
    // figures standing.
    switch (step) {
    case FNSkiingSession::Step::First:
        return;
    case FNSkiingSession::Step::TooShort:
        core::log("与前一更新点距离小于5m，直接返回该方法");
        return;
    case FNSkiingSession::Step::NoTimeElapsed:
        core::log("[Skiing] a fix without time passed since the last one is left out");
        return;
    case FNSkiingSession::Step::ImpossibleSpeed:
        core::log("[Skiing] a fix too far from the last one for the time passed is left out");
        return;
    case FNSkiingSession::Step::ImpossibleJump:
        core::log("[Skiing] a fix too far from the last one to be skied is left out");
        return;
    case FNSkiingSession::Step::Accepted:
        break;
    }
    // The session sums metres and the label shows kilometres: 2500 m is passed on as 2.5.
    slidingMileLabel->setText(figure(m_session.sumDistance / 1000));
    highSpeedLabel->setText(figure(m_session.fastSpeed));
    // In degrees, as the trajectory shows the same session's steepest slope.
    maxGradientLabel->setText(record_figures::slopeAngle(m_session.maxPitch));
    slidingNumLabel->setText(std::to_string(m_session.countNum));
}

void FNSkiingVC::locationManagerDidUpdateLocations(loc::LocationManager&, const std::vector<loc::Location>& locations)
{
    if (locations.empty())
        return;
    // Locations come in batches with the newest last, and only that one is used.
    const loc::Location& fix = locations.back();
    core::log("location:{lat:%.2f; lon:%.2f; accuracy:%f  海拔高度:%f}", fix.coordinate.latitude, fix.coordinate.longitude,
        fix.horizontalAccuracy, fix.altitude);
    if (fix.verticalAccuracy < 0)
        return; // this fix has no altitude
    if (!FNSkiingSession::believableAltitude(fix.altitude))
        return; // a glitch: no figure changes
    elevationLabel->setText(figure(fix.altitude));
    // Unlike positions, altitudes reach the journal only after both checks above, so a glitch is
    // neither stored nor counted.
    if (m_journal && !m_finished)
        m_journal->addAltitude(fix.altitude);
    m_session.dropStep(fix.altitude);
    slidingDropLabel->setText(figure(m_session.elevationLoss));
}

void FNSkiingVC::requestResortName(const loc::Location& fix)
{
    char latitude[32], longitude[32];
    // Sent as text with six decimals, 45.5 becoming "45.500000". A coordinate within range needs
    // at most 11 characters, as in "-180.000000", so 32 is ample.
    std::snprintf(latitude, sizeof latitude, "%f", fix.coordinate.latitude);
    std::snprintf(longitude, sizeof longitude, "%f", fix.coordinate.longitude);
    // One lookup at a time: the next position after its reply asks again if it found nothing.
    m_lookingUpResort = true;
    apiClients().maps.requestgetSnowResortsNameWithParam(core::Json { { "latitude", latitude }, { "longitude", longitude } },
        core::whileAlive(this, [](FNSkiingVC& self, bool success, const core::Json& reply) {
            // Cleared before the failure check: if it stayed set after a failed reply, the resort
            // would never be asked for again.
            self.m_lookingUpResort = false;
            if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
                return self.showToast(*problem);
            const core::Json& data = NetResponseEnvelope::dataOf(reply);
            if (!data.is_object())
                return; // no resort here: the next position asks again
            // The whole model goes into the journal and the upload, while slidingLocation only
            // decides whether another lookup is needed.
            self.lModel = FNSelectLocationModel::fromJson(data);
            self.slidingLocation = self.lModel->name;
            if (self.m_journal)
                self.m_journal->setResort(*self.lModel);
        }));
}

// --- The end ring

void FNSkiingVC::longPress(ui::LongPressGestureRecognizer& gesture)
{
    using State = ui::GestureRecognizer::State;
    // A press is ignored once the session is finished, while an upload is waiting for its reply,
    // or while a ring is already filling, so two timers never count together.
    if (gesture.state() == State::Began) {
        if (m_finished || m_uploading || timer)
            return;
        m_ticks = 0;
        timer = core::Timer::scheduled(kRingTick, true, core::whileAlive(this, [](FNSkiingVC& self, core::Timer&) {
            self.tick();
        }));
    } else if (gesture.state() == State::Ended || gesture.state() == State::Cancelled || gesture.state() == State::Failed) {
        // Letting go early discards the progress: 1.5 s is 50 ticks, half a ring, and the next
        // press starts from zero.
        stopRing();
    }
}

// May be called with no ring running, as it is when the finger lifts after a full ring or a failed
// check. A null timer is also what longPress() takes as leave to start a new one.
void FNSkiingVC::stopRing()
{
    if (circleView)
        circleView->setProgress(0);
    m_ticks = 0;
    if (timer)
        timer->invalidate();
    timer.reset();
}

void FNSkiingVC::tick()
{
    // A failed check stops the ring and says why once; a new press tries again.
    if (!core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus"))) {
        stopRing();
        return showLoginAlertView();
    }
    if (m_session.sumDistance < kShortestSession) {
        stopRing();
        return showToast("滑行距离过短");
    }
    ++m_ticks;
    // The cast avoids integer division, which would give 0 up to the last tick. Tick 50 gives 0.5
    // and tick 100 gives 1.
    circleView->setProgress(static_cast<double>(m_ticks) / kRingTicks);
    if (m_ticks < kRingTicks)
        return;
    // Stopped before the upload, so that no further tick can reach this point and send again.
    stopRing();
    core::log("完成");
    stopwatchLabel->pause();
    upload();
}

// --- Upload

void FNSkiingVC::upload()
{
    // The ring checks the same flags when a press begins; repeated here, they hold for the request
    // itself.
    if (m_finished || m_uploading)
        return;
    // Built once and used both for the request and for the local model, so the trajectory shows
    // the figures that were sent. lModel is empty if no resort was found.
    const core::Json body = FNSkiingRecordBody(m_session, startTime, endTime, lModel);
    // Set before the request and not taken back on failure: from here on, leaving the screen keeps
    // the journal.
    m_endAsked = true;
    if (m_journal)
        m_journal->ended(endTime);
    dataModel = FNUserSkiingRecordDataModel::fromJson(body);
    // The owner's id, picture and name are added to the local model only; the request body is
    // already fixed.
    if (auto user = ZKTools::shareInstance().UserInfo()) {
        dataModel.userUid = user->userUid;
        dataModel.url = user->avatar;
        dataModel.userName = user->name;
    }
    m_uploading = true;
    apiClients().skiing.userSkiingRecordInsert(body, core::whileAlive(this, [](FNSkiingVC& self, bool success, const core::Json& reply) {
        // Cleared for either outcome, so that after a failure the user can hold the end control
        // and try again.
        self.m_uploading = false;
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return self.showToast(*problem);
        // Removed only once the server has accepted the record, since until then the journal is
        // the copy that survives the app being killed.
        if (self.m_journal)
            self.m_journal->remove();
        self.finish();
    }));
}

// Runs once, after an accepted upload. The session counts as finished even if there is no
// navigation controller to show the trajectory in.
void FNSkiingVC::finish()
{
    m_finished = true;
    stopTracking();
    // The uploaded figures stay as they were sent.
    if (locationManager)
        locationManager->stopUpdatingLocation();
    auto trajectory = std::make_shared<FNMotionTrajectoryVC>();
    trajectory->setDataModel(dataModel);
    // It takes the recording's place, the tab bar hidden as it was.
    trajectory->hidesBottomBarWhenPushed = hidesBottomBarWhenPushed;
    auto* navigation = navigationController();
    if (!navigation)
        return;
    // The ended session's screen leaves the stack as its trajectory slides in: back from the
    // trajectory returns to where the recording was started from (the skiing home), never to a
    // session that no longer follows the position and was already sent.
    std::vector<std::shared_ptr<ui::ViewController>> stack;
    // A stack of home and recording becomes home and trajectory; the other screens keep their
    // order.
    for (auto& screen : navigation->viewControllers())
        if (screen.get() != this)
            stack.push_back(screen);
    stack.push_back(trajectory);
    navigation->setViewControllers(std::move(stack), true);
}

// Called from finish() and again when the screen leaves the stack; the second call finds no map
// and does nothing. The delegate goes first, so that taking the map down reports no more
// positions.
void FNSkiingVC::stopTracking()
{
    if (!mapView)
        return;
    mapView->setDelegate({});
    mapView->setShowsUserLocation(false);
    mapView->removeFromSuperview();
    mapView.reset();
}

void FNSkiingVC::showToast(const std::string& text)
{
    showLoadingMeg(*view(), text, 1);
}
