#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/skiing/FNRecordTrackMap.h"
#include "firna/skiing/FNSkilingDetailInfoView.h"
#include "firna/skiing/FNUserSkiingRecordDataModel.h"
#include "platform/sdk/maps/MapView.h"

// The trajectory of one ski record: the track on a satellite map with start and finish pins,
// the summary card below, a tap on the map opening the replay, and (opened from the mileage
// diary) the share of a picture of the screen.
class FNMotionTrajectoryVC : public FNBaseViewController, public maps::MapViewDelegate {
public:
    // 0 (the default): opened right after a live recording; 1: from the mileage diary.
    int64_t type = 0;
    // The resort named in the share text (the diary sets it).
    std::string locationValue;
    void setDataModel(FNUserSkiingRecordDataModel model) { m_dataModel = std::move(model); }
    const FNUserSkiingRecordDataModel& dataModel() const { return m_dataModel; }

    // For tests: the track's points as the map shows them and its line (none without points).
    struct TestView {
        const std::vector<loc::Coordinate>& points;
        std::shared_ptr<maps::Polyline> line;
    };
    TestView testView() const { return TestView { coordinateArray, fullTraceLine() }; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Map callbacks.
    void mapViewDidFinishLoadingMap(maps::MapView& map) override;
    std::shared_ptr<maps::AnnotationView> viewForAnnotation(maps::MapView& map, const std::shared_ptr<maps::Annotation>& annotation) override;
    std::shared_ptr<maps::OverlayRenderer> rendererForOverlay(maps::MapView& map, const std::shared_ptr<maps::Overlay>& overlay) override;

private:
    void initCustomView();
    void initRoute();
    void addAnnotationWithCooordinate(loc::Coordinate coordinate, const std::string& title);
    void shareButtonClick();
    void TouchplayCircle(ui::Button& sender);
    void TouchesToBack(ui::Button& sender);

    std::vector<loc::Coordinate> coordinateArray;
    std::shared_ptr<maps::MapView> mapView;
    std::shared_ptr<FNSkilingDetailInfoView> detailInfoView;
    std::shared_ptr<ui::Button> playCircle;
    std::shared_ptr<ui::ImageView> playImage;
    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<maps::Polyline> fullTraceLine() const { return m_track ? m_track->fullTraceLine() : nullptr; }

    FNUserSkiingRecordDataModel m_dataModel;
    std::unique_ptr<FNRecordTrackMap> m_track;
    bool m_routeDrawn = false;
};
