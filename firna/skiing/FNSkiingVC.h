#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/skiing/FNRecordingJournal.h"
#include "firna/skiing/FNSkiingSession.h"
#include "firna/skiing/FNUserSkiingRecordDataModel.h"
#include "firna/skiing/HBLockSliderView.h"
#include "firna/skiing/HWCircleView.h"
#include "firna/snowmap/FNSelectLocationModel.h"
#include "firna/social/teams/FNUserIsTeamModel.h"
#include "platform/core/RunLoop.h"
#include "platform/location/LocationManager.h"
#include "platform/sdk/maps/MapView.h"
#include "platform/sdk/stopwatch/StopwatchLabel.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"

#include <memory>
#include <optional>
#include <string>

// The screen on which a ski session is recorded. Recording starts when the screen has loaded:
// the map view's user location (every 5 m) drives the track step, the location manager's
// altitudes drive the drop step, and a stopwatch runs. The screen is running, locked (only the
// slide-to-unlock bar) or paused (the end control and continue). Holding the end control while
// paused fills the ring in 3 s and uploads the session to "userSkiingRecord/insert"; the
// trajectory of the uploaded record is pushed.
//
// Tracking goes on while other screens cover this one (the snow map, the team map); it ends when
// the session is uploaded or the screen leaves the navigation stack. An uploaded session is
// finished: it is never sent again. The resort is looked up from the positions until one is
// found, one lookup at a time.
class FNSkiingVC : public FNBaseViewController,
                   public HBLockSliderDelegate,
                   public maps::MapViewDelegate,
                   public loc::LocationManagerDelegate {
public:
    enum class State { Running,
        Locked,
        Paused };

    ~FNSkiingVC() override;

    State state() const { return m_state; }
    const FNSkiingSession& session() const { return m_session; }
    bool isTracking() const { return mapView != nullptr; }
    bool isFinished() const { return m_finished; }
    double ringProgress() const { return circleView ? circleView->progress() : 0; }
    const FNRecordingJournal* journal() const { return m_journal.get(); }

    // For tests and benchmarks: what the screen holds that no view shows.
    struct TestView {
        const std::string& startTime;
        const std::string& endTime; // the last pause
        const std::optional<FNSelectLocationModel>& resort;
        bool ringTimer; // the end ring's timer runs
        loc::LocationManager* locationManager; // the altitudes' source
    };
    TestView testView() const { return TestView { startTime, endTime, lModel, timer != nullptr, locationManager.get() }; }

    // Slider, map view and location manager.
    void sliderEndValueChanged(HBLockSliderView& slider) override;
    void sliderValueChanging(HBLockSliderView&) override { }
    void mapViewDidUpdateUserLocation(maps::MapView& map, const maps::UserLocation& userLocation, bool updatingLocation) override;
    void locationManagerDidUpdateLocations(loc::LocationManager& manager, const std::vector<loc::Location>& locations) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    std::string startTime;
    std::string endTime;
    std::optional<FNSelectLocationModel> lModel;
    std::optional<std::string> slidingLocation;
    FNUserIsTeamModel teamModel;
    FNUserSkiingRecordDataModel dataModel;
    std::shared_ptr<core::Timer> timer;

    std::shared_ptr<ui::Button> backButton, pauseButton, lockButton, endButton, continueButton, mapViewButton, friendsViewButton;
    std::shared_ptr<ui::Label> slidingMileLabel, timeLabel, slidingDropLabel, highSpeedLabel, slidingNumLabel, maxGradientLabel,
        elevationLabel;
    std::shared_ptr<HBLockSliderView> sliderView;
    std::shared_ptr<HWCircleView> circleView;
    std::shared_ptr<maps::MapView> mapView;
    std::shared_ptr<loc::LocationManager> locationManager;
    std::shared_ptr<stopwatch::StopwatchLabel> stopwatchLabel;

    // Actions.
    void TouchToBack(ui::Button&);
    void TouchToPauseButton(ui::Button&);
    void TouchToLockButton(ui::Button&);
    void TouchToContinueButton(ui::Button&);
    void mapViewButtonClickEvent(ui::Button&);
    void friendsViewButtonClickEvent(ui::Button&);
    void longPress(ui::LongPressGestureRecognizer& gesture);

    void buildControls();
    std::shared_ptr<ui::Label> addFigure(const std::string& identifier, const std::string& caption, ui::Rect frame, double fontSize);
    std::shared_ptr<ui::Button> addButton(const std::string& identifier, const std::string& title, ui::Rect frame,
        void (FNSkiingVC::*action)(ui::Button&));
    void startSources();
    void showState(State state);
    void tick();
    void stopRing();
    void requestResortName(const loc::Location& fix);
    void upload();
    void finish();
    void stopTracking();
    void showToast(const std::string& text);

    FNSkiingSession m_session;
    State m_state = State::Running;
    int m_ticks = 0;
    bool m_uploading = false;
    bool m_lookingUpResort = false;
    bool m_finished = false;
    // What survives a kill or a failed upload (see FNRecordingJournal).
    std::unique_ptr<FNRecordingJournal> m_journal;
    bool m_endAsked = false; // the user ended the session (its upload was tried)
};
