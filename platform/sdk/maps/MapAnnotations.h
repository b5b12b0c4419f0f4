#pragma once

#include "platform/location/Location.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace maps {

class MapView;

// Something placed on the map at a coordinate.
class Annotation {
public:
    virtual ~Annotation() = default;
    loc::Coordinate coordinate;
    std::string title;
    std::string subtitle;
};

// A plain marker placed by the app.
class PointAnnotation : public Annotation {
public:
    static std::shared_ptr<PointAnnotation> create(loc::Coordinate coordinate, std::string title = {});
};

// The map's own annotation of the user's position.
class UserLocation : public Annotation {
public:
    loc::Location location;
    bool updating = false;
    // The last position, once one arrived.
    bool hasLocation = false;
};

// The view of one annotation: placed by the map at the annotation's coordinate (its centre,
// moved by `centerOffset`), reused by its reuse identifier. A tap selects it (the map tells
// its delegate); a draggable view follows the finger and moves its annotation.
class AnnotationView : public ui::View {
public:
    AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier);

    const std::shared_ptr<Annotation>& annotation() const { return m_annotation; }
    void setAnnotation(std::shared_ptr<Annotation> annotation) { m_annotation = std::move(annotation); }
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    bool canShowCallout = true;
    bool draggable = false;
    ui::Point centerOffset;
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated);
    void setSelected(bool selected) { setSelected(selected, false); }

    void touchesEnded(const ui::Touch& touch) override;
    void touchesMoved(const ui::Touch& touch) override;
    void describe(ui::ViewDescription& description) const override;

private:
    friend class MapView;
    std::shared_ptr<Annotation> m_annotation;
    std::string m_reuseIdentifier;
    bool m_selected = false;
    MapView* m_map = nullptr;
};

// A rectangle of coordinates: south-west and north-east corners.
struct MapRect {
    loc::Coordinate min;
    loc::Coordinate max;
};

class Overlay {
public:
    virtual ~Overlay() = default;
    virtual MapRect boundingMapRect() const = 0;
};

// A line through coordinates, in order.
class Polyline : public Overlay {
public:
    static std::shared_ptr<Polyline> create(std::vector<loc::Coordinate> coordinates);
    const std::vector<loc::Coordinate>& coordinates() const { return m_coordinates; }
    size_t pointCount() const { return m_coordinates.size(); }
    MapRect boundingMapRect() const override;

private:
    std::vector<loc::Coordinate> m_coordinates;
};

enum class LineJoinType { Bevel = 0, Miter = 1, Round = 2 };
enum class LineCapType { Butt = 0, Square = 1, Arrow = 2, Round = 3 };

class OverlayRenderer {
public:
    virtual ~OverlayRenderer() = default;
};

// How a polyline is drawn.
class PolylineRenderer : public OverlayRenderer {
public:
    explicit PolylineRenderer(std::shared_ptr<Polyline> polyline)
        : polyline(std::move(polyline))
    {
    }
    std::shared_ptr<Polyline> polyline;
    ui::Color strokeColor = ui::Color::black();
    double lineWidth = 1;
    LineJoinType lineJoinType = LineJoinType::Bevel;
    LineCapType lineCapType = LineCapType::Butt;
};

// How the map shows the user's position.
struct UserLocationRepresentation {
    bool showsAccuracyRing = true;
    bool showsHeadingIndicator = false;
};

}
