#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/skiing/CustomMovingAnnotation.h"
#include "firna/skiing/FNRecordTrackMap.h"
#include "firna/skiing/FNSkilingRecordInfoView.h"
#include "platform/sdk/maps/MapView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

// The replay of one ski record: a marker runs along the track at 220 km/h while the map follows
// it, a tap starts, pauses and resumes it; opened from the mileage diary, "保存分享视频" records
// the screen during a replay and, on a second tap, saves the movie (MPEG-4, 1280 × 720) to the
// photo album.
class FNMapTrackerController : public FNBaseViewController, public maps::MapViewDelegate {
public:
    static constexpr double ReplaySpeed = 220 / 3.6; // metres a second

    int64_t type = 0;
    void setDataModel(FNUserSkiingRecordDataModel model) { m_dataModel = std::move(model); }
    const FNUserSkiingRecordDataModel& dataModel() const { return m_dataModel; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // How long a replay of the whole track lasts, in seconds.
    double replayDuration() const { return sumDistance / ReplaySpeed; }
    bool isPlaying() const { return playCircle && playCircle->isSelected(); }

    // For tests: the track's points as the map shows them and the marker that runs along them.
    struct TestView {
        const std::vector<loc::Coordinate>& points;
        const CustomMovingAnnotation* marker;
    };
    TestView testView() const { return TestView { coordinateArray, car1.get() }; }

    void mapViewDidFinishLoadingMap(maps::MapView& map) override;
    std::shared_ptr<maps::AnnotationView> viewForAnnotation(maps::MapView& map, const std::shared_ptr<maps::Annotation>& annotation) override;
    std::shared_ptr<maps::OverlayRenderer> rendererForOverlay(maps::MapView& map, const std::shared_ptr<maps::Overlay>& overlay) override;

private:
    void initCustomView();
    void initRoute();
    void mov();
    void stop();
    void TouchplayCircle(ui::Button& sender);
    void shareButtonClick(ui::Button& sender);
    void startRecord();
    void stopRecordAndShowVideoPreviewController(bool show);
    void TouchesToBack(ui::Button& sender);

    std::vector<loc::Coordinate> coordinateArray;
    double sumDistance = 0;
    std::shared_ptr<maps::MapView> mapView;
    std::shared_ptr<CustomMovingAnnotation> car1;
    std::weak_ptr<maps::AnnotationView> carView;
    std::shared_ptr<FNSkilingRecordInfoView> recordInfoView;
    std::shared_ptr<ui::Button> playCircle;
    std::shared_ptr<ui::ImageView> playImage;
    std::shared_ptr<ui::Button> shareButton;
    std::shared_ptr<ui::Button> backButton;

    // Exports the recorded movie to documents/video/tmp.mp4 and adds it to the photo album.
    static void saveMovieAt(const std::string& movieURL);
    FNUserSkiingRecordDataModel m_dataModel;
    std::unique_ptr<FNRecordTrackMap> m_track;
    bool m_routeDrawn = false;
};
