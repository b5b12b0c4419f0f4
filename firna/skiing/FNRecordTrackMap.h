#pragma once

#include "firna/skiing/FNUserSkiingRecordDataModel.h"
#include "platform/sdk/maps/MapView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <vector>

// What the trajectory and replay screens share on their map: the record's track points, the
// start and finish pins, the track line with an invisible marker on every point for the camera
// fit, the marker views by kind and the line's look.
class FNRecordTrackMap {
public:
    // The record's points in list order, each read at single precision.
    explicit FNRecordTrackMap(const FNUserSkiingRecordDataModel& record);

    const std::vector<loc::Coordinate>& points() const { return m_points; }
    // The sum of the distances between consecutive points, in metres.
    double length() const;

    // Pins "begin" on the first point and "end" on the last (two points or more).
    void addPins(maps::MapView& map);
    // The whole track as one line, a "route" marker on every point, the camera fitted to them
    // inside the map less `padding` (what the screen's panels and buttons cover of it).
    void drawRoute(maps::MapView& map, ui::EdgeInsets padding = { 20, 20, 20, 20 });
    const std::shared_ptr<maps::Polyline>& fullTraceLine() const { return m_line; }

    // The view of a marker by its title: pins with their pictures and not selectable, route
    // points without a picture; `other` names the picture of any other marker.
    static std::shared_ptr<maps::AnnotationView> viewFor(maps::MapView& map, const std::shared_ptr<maps::Annotation>& annotation,
        const std::string& otherImage = {});
    // The track line: 6 points wide, red 0, green 0.47, blue 1 at 90 %.
    static std::shared_ptr<maps::OverlayRenderer> rendererFor(const std::shared_ptr<maps::Overlay>& overlay);

    // The screens' shared views: the satellite map with terrain (delegate given), the play icon
    // (72 × 72, touches pass through) centred on a point, the round back button (its action is
    // the caller's). Each is added to `parent`.
    static std::shared_ptr<maps::MapView> makeMap(ui::View& parent, ui::Rect frame, std::weak_ptr<maps::MapViewDelegate> delegate);
    static std::shared_ptr<ui::ImageView> makePlayImage(ui::View& parent, ui::Point centre);
    static std::shared_ptr<ui::Button> makeBackButton(ui::View& parent);

private:
    std::vector<loc::Coordinate> m_points;
    std::shared_ptr<maps::Polyline> m_line;
};
