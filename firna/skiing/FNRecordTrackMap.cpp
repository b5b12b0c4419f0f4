/*
 * Turns a record's track into a line, pins and markers on a map, and supplies the views that draw
 * them. The constructor copies the points once, and the drawing methods work from that copy. The
 * titles "begin", "end" and "route" given to markers here are what viewFor reads back to pick a
 * look, so the two sides must change together.
 */
#include "firna/skiing/FNRecordTrackMap.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"

FNRecordTrackMap::FNRecordTrackMap(const FNUserSkiingRecordDataModel& record)
{
    // Rounding to float shifts points slightly: near longitude 120 neighbouring float values lie
    // about 0.0000076 degrees apart, under a metre on the ground. Pins, line and length all use
    // the rounded values.
    for (const auto& p : record.trackPoints())
        m_points.push_back(loc::Coordinate { static_cast<float>(p.latitude), static_cast<float>(p.longitude) });
}

double FNRecordTrackMap::length() const
{
    double sum = 0;
    // Written as i + 1 < size() because size() - 1 would wrap around on an empty track; with no
    // points or one the sum stays 0.
    for (size_t i = 0; i + 1 < m_points.size(); ++i)
        sum += loc::surfaceDistance(m_points[i], m_points[i + 1]);
    return sum;
}

void FNRecordTrackMap::addPins(maps::MapView& map)
{
    // A single point would put both pins on the same spot.
    if (m_points.size() < 2)
        return;
    map.addAnnotation(maps::PointAnnotation::create(m_points.front(), "begin"));
    map.addAnnotation(maps::PointAnnotation::create(m_points.back(), "end"));
}

void FNRecordTrackMap::drawRoute(maps::MapView& map, ui::EdgeInsets padding)
{
    if (m_points.empty())
        return;
    // Kept for fullTraceLine(), which returns null until a track with points has been drawn.
    m_line = maps::Polyline::create(m_points);
    map.addOverlay(m_line);
    std::vector<std::shared_ptr<maps::Annotation>> route;
    route.reserve(m_points.size());
    for (const auto& p : m_points)
        route.push_back(maps::PointAnnotation::create(p, "route"));
    map.addAnnotations(route);
    // One point spans no area to fit, so the map is centred on it and the padding goes unused.
    if (m_points.size() == 1)
        return map.setCenterCoordinate(m_points.front(), false);
    map.setVisibleMapRect(m_line->boundingMapRect(), padding, false);
}

std::shared_ptr<maps::AnnotationView> FNRecordTrackMap::viewFor(maps::MapView& map, const std::shared_ptr<maps::Annotation>& annotation,
    const std::string& otherImage)
{
    const std::string& title = annotation->title;
    // The kind is also the reuse identifier. Unknown titles share "other", so a recycled view
    // comes from its own kind and the disabled state of pins does not spread to other markers.
    const std::string kind = title == "begin" || title == "end" || title == "route" ? title : "other";
    auto view = map.dequeueReusableAnnotationView(kind);
    if (!view)
        view = std::make_shared<maps::AnnotationView>(annotation, kind);
    // A recycled view still refers to its former marker until this is set.
    view->setAnnotation(annotation);
    if (kind == "begin" || kind == "end") {
        view->setImage(ui::Image::named(kind == "begin" ? "qidian" : "zhongdian"));
        view->setEnabled(false);
    } else if (kind == "route") {
        view->setImage(nullptr);
    } else {
        // Set on every call, since otherImage can differ from the one the recycled view last
        // showed.
        view->setImage(otherImage.empty() ? nullptr : ui::Image::named(otherImage));
    }
    return view;
}

std::shared_ptr<maps::OverlayRenderer> FNRecordTrackMap::rendererFor(const std::shared_ptr<maps::Overlay>& overlay)
{
    auto line = std::dynamic_pointer_cast<maps::Polyline>(overlay);
    // Overlays other than polylines get no renderer.
    if (!line)
        return nullptr;
    auto renderer = std::make_shared<maps::PolylineRenderer>(line);
    renderer->lineWidth = 6;
    renderer->strokeColor = ui::Color::rgba(0, 0.47, 1, 0.9);
    return renderer;
}

std::shared_ptr<maps::MapView> FNRecordTrackMap::makeMap(ui::View& parent, ui::Rect frame, std::weak_ptr<maps::MapViewDelegate> delegate)
{
    // This is a setting of the class rather than of one map, and it is made before the map is
    // created.
    maps::MapView::setTerrainEnabled(true);
    auto map = maps::MapView::create(frame);
    map->setIdentifier("mapView");
    map->setMapType(maps::MapType::Satellite);
    map->setDelegate(std::move(delegate));
    parent.addSubview(map);
    return map;
}

std::shared_ptr<ui::ImageView> FNRecordTrackMap::makePlayImage(ui::View& parent, ui::Point centre)
{
    // Half the side, so the frame centres on the point: a half of 36 around x = 100 runs from 64
    // to 136.
    const double half = FNScaledLength(36);
    auto icon = ui::ImageView::create(ui::Rect(centre.x - half, centre.y - half, 2 * half, 2 * half));
    icon->setIdentifier("playImage");
    icon->setImage(ui::Image::named("playCircle"));
    icon->setUserInteractionEnabled(false);
    parent.addSubview(icon);
    return icon;
}

std::shared_ptr<ui::Button> FNRecordTrackMap::makeBackButton(ui::View& parent)
{
    auto s = [](double x) { return FNScaledLength(x); };
    const double top = DeviceUtils::StatusBarHeight();
    auto button = ui::Button::create(ui::ButtonType::Custom, ui::Rect(s(15), top + s(15), s(34), s(34)));
    button->setIdentifier("backButton");
    button->setImage(ui::Image::named("fanhui2"));
    button->setBackgroundColor(colorWithHexString("#000000", 0.6));
    // Half of the 34-point side, which makes the button round at any scale.
    button->layer().cornerRadius = s(17);
    parent.addSubview(button);
    return button;
}
