#pragma once

#include "platform/core/RunLoop.h"
#include "platform/location/Location.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace maps {

class MapView;

// Something placed on the map at a coordinate.
class Annotation : public std::enable_shared_from_this<Annotation> {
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

// One move of an animated marker: through `coordinates` in order, at an even speed along the
// way, within `duration` seconds.
struct MoveAnimation {
    std::vector<loc::Coordinate> coordinates;
    double duration = 0;
    std::string name;
    // Called once when the move ends: true when it reached its last coordinate, false when cancelled.
    std::function<void(bool finished)> completion;
    double elapsed = 0;
    bool isCancelled = false;
};

// A point marker that runs move animations one after another. The map advances it on every
// frame (30 a second on the clock) by calling step() with the time that passed.
class AnimatedAnnotation : public PointAnnotation {
public:
    static constexpr double FrameInterval = 1.0 / 30;

    ~AnimatedAnnotation() override;
    // Queues a move from the marker's position at its start through the coordinates.
    std::shared_ptr<MoveAnimation> addMoveAnimation(std::vector<loc::Coordinate> coordinates, double duration, std::string name,
        std::function<void(bool finished)> completion);
    // The queued and running moves, the running one first.
    std::vector<std::shared_ptr<MoveAnimation>> allMoveAnimations() const;
    // Cancels every queued and running move (their completions run with false).
    void cancelAllMoveAnimations();
    // Advances the running move by `timeDelta` seconds.
    virtual void step(double timeDelta);

    // Set by the map showing the marker: called after each frame.
    std::function<void()> onFrame;

private:
    void schedule();
    void finishFront(bool finished);
    std::vector<std::shared_ptr<MoveAnimation>> m_moves;
    std::vector<double> m_along; // distance from the start of the running move to each of its points
    loc::Coordinate m_from;
    bool m_started = false;
    std::shared_ptr<core::Timer> m_frames;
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
    bool tracksDrags() const override { return draggable; }
    void describe(ui::ViewDescription& description) const override;

    // The picture the view shows, its size the view's. A view given no picture (null) shows
    // nothing: it is hidden, though its marker stays on the map.
    const ui::ImagePtr& image() const { return m_image; }
    void setImage(ui::ImagePtr image);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

private:
    friend class MapView;
    ui::ImagePtr m_image;
    std::shared_ptr<ui::View> m_imageView;
    bool m_enabled = true;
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

enum class LineJoinType { Bevel = 0,
    Miter = 1,
    Round = 2 };
enum class LineCapType { Butt = 0,
    Square = 1,
    Arrow = 2,
    Round = 3 };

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
