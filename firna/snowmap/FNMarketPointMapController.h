#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/snowmap/FNMarketPointModel.h"
#include "platform/sdk/maps/MapView.h"

#include <memory>

// One market point on a terrain map at zoom level 17, with a draggable named marker.
class FNMarketPointMapController : public FNBaseViewController, public maps::MapViewDelegate {
public:
    // The point to show, set before the screen is pushed.
    void setModel(const FNMarketPointModel& point) { model = point; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<maps::AnnotationView> viewForAnnotation(maps::MapView&, const std::shared_ptr<maps::Annotation>&) override;
    void mapViewDidFinishLoadingMap(maps::MapView&) override;

    FNMarketPointModel model;
    std::shared_ptr<maps::MapView> mapView;
    std::shared_ptr<maps::PointAnnotation> pointAnnotation;
};
