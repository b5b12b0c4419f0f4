#include "firna/skiing/FNRecordTrackMap.h"

FNRecordTrackMap::FNRecordTrackMap(const FNUserSkiingRecordDataModel& record)
{
    for (const auto& p : record.trackPoints())
        m_points.push_back(loc::Coordinate { static_cast<float>(p.latitude), static_cast<float>(p.longitude) });
}

double FNRecordTrackMap::length() const
{
    double sum = 0;
    for (size_t i = 0; i + 1 < m_points.size(); ++i)
        sum += loc::surfaceDistance(m_points[i], m_points[i + 1]);
    return sum;
}

void FNRecordTrackMap::addPins(maps::MapView& map)
{
    if (m_points.size() < 2)
        return;
    map.addAnnotation(maps::PointAnnotation::create(m_points.front(), "begin"));
    map.addAnnotation(maps::PointAnnotation::create(m_points.back(), "end"));
}

void FNRecordTrackMap::drawRoute(maps::MapView& map)
{
    if (m_points.empty())
        return;
    m_line = maps::Polyline::create(m_points);
    map.addOverlay(m_line);
    std::vector<std::shared_ptr<maps::Annotation>> route;
    route.reserve(m_points.size());
    for (const auto& p : m_points)
        route.push_back(maps::PointAnnotation::create(p, "route"));
    map.addAnnotations(route);
    map.showAnnotations(route, false);
}

std::shared_ptr<maps::AnnotationView> FNRecordTrackMap::viewFor(maps::MapView& map, const std::shared_ptr<maps::Annotation>& annotation,
    const std::string& otherImage)
{
    const std::string& title = annotation->title;
    const std::string kind = title == "begin" || title == "end" || title == "route" ? title : "other";
    auto view = map.dequeueReusableAnnotationView(kind);
    if (!view)
        view = std::make_shared<maps::AnnotationView>(annotation, kind);
    view->setAnnotation(annotation);
    if (kind == "begin" || kind == "end") {
        view->setImage(ui::Image::named(kind == "begin" ? "qidian" : "zhongdian"));
        view->setEnabled(false);
    } else if (kind == "route") {
        view->setImage(nullptr);
    } else {
        view->setImage(otherImage.empty() ? nullptr : ui::Image::named(otherImage));
    }
    return view;
}

std::shared_ptr<maps::OverlayRenderer> FNRecordTrackMap::rendererFor(const std::shared_ptr<maps::Overlay>& overlay)
{
    auto line = std::dynamic_pointer_cast<maps::Polyline>(overlay);
    if (!line)
        return nullptr;
    auto renderer = std::make_shared<maps::PolylineRenderer>(line);
    renderer->lineWidth = 6;
    renderer->strokeColor = ui::Color::rgba(0, 0.47, 1, 0.9);
    return renderer;
}
