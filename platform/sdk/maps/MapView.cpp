/*
 * Keeps a camera, a centre and a zoom level, and derives the rest from it: where marker views
 * stand, which tiles are asked for, and whether a kept picture still fits. Setters, gestures and
 * location fixes change the camera and ask for a layout, which places the markers and updates the
 * tiles. m_placement records what chose the centre, so that tiles can wait while a better one may
 * still come. Marker views and the location listener point back at the map, and its destructor
 * clears those pointers. Animated annotations step on a timer and have the map move their views
 * after each step.
 */
#include "platform/sdk/maps/MapView.h"

#include "platform/ui/ImageView.h"

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/location/LocationManager.h"
#include "platform/location/PositionSource.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewDescription.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace maps {

namespace {

    // A degree of latitude is taken as equally long everywhere; a degree of longitude shrinks with
    // the cosine of the latitude.
    constexpr double kMetresPerDegreeLatitude = 111320.0;
    // Each map reads this in its constructor, so it has to be set before the map is made.
    bool gTerrain = false;
    bool gMetal = false;

    std::string number(double value, const char* format = "%.4f")
    {
        char buffer[32];
        // snprintf ends the text within the buffer, so a longer result is cut to 31 characters.
        std::snprintf(buffer, sizeof buffer, format, value);
        return buffer;
    }

}

CoordinateRegion regionMakeWithDistance(loc::Coordinate center, double latitudinalMeters, double longitudinalMeters)
{
    CoordinateRegion region;
    region.center = center;
    region.span.latitudeDelta = latitudinalMeters / kMetresPerDegreeLatitude;
    double cosine = std::cos(center.latitude * std::numbers::pi / 180.0);
    // At latitude 60 the cosine is 0.5, so 1113.2 metres are 0.01 degrees of latitude but 0.02 of
    // longitude. At a pole the cosine is practically zero and the division would explode, so the
    // span becomes the full circle.
    region.span.longitudeDelta = cosine > 1e-9 ? longitudinalMeters / (kMetresPerDegreeLatitude * cosine) : 360.0;
    return region;
}

// --- Annotations and overlays

std::shared_ptr<PointAnnotation> PointAnnotation::create(loc::Coordinate coordinate, std::string title)
{
    auto annotation = std::make_shared<PointAnnotation>();
    annotation->coordinate = coordinate;
    annotation->title = std::move(title);
    return annotation;
}

// The view starts as a square of 24 points and keeps that size until setImage gives it the
// picture's.
AnnotationView::AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier)
    : ui::View(ui::Rect(0, 0, 24, 24))
    , m_annotation(std::move(annotation))
    , m_reuseIdentifier(std::move(reuseIdentifier))
{
}

void AnnotationView::setSelected(bool selected, bool)
{
    m_selected = selected;
}

// The image view is made at the first call and used again later. It takes no touches, so that they
// reach the marker itself. A null image hides the marker and shrinks it to nothing.
void AnnotationView::setImage(ui::ImagePtr image)
{
    m_image = std::move(image);
    if (!m_imageView) {
        m_imageView = ui::ImageView::create();
        m_imageView->setUserInteractionEnabled(false);
        addSubview(m_imageView);
    }
    auto* picture = static_cast<ui::ImageView*>(m_imageView.get());
    picture->setImage(m_image);
    setHidden(!m_image);
    ui::Size size = m_image ? m_image->size() : ui::Size {};
    // The centre is read before the resize and put back after it, so the marker grows or shrinks
    // about its place on the map.
    ui::Point centre = center();
    setBounds(ui::Rect(0, 0, size.width, size.height));
    setCenter(centre);
    m_imageView->setFrame(ui::Rect(0, 0, size.width, size.height));
}

void AnnotationView::touchesEnded(const ui::Touch&)
{
    if (!m_enabled)
        return;
    // A tap goes through the map, because selecting one marker also has to deselect the others.
    if (m_map)
        m_map->selectAnnotationView(*this);
}

void AnnotationView::touchesMoved(const ui::Touch& touch)
{
    if (!draggable || !m_map || !m_annotation)
        return;
    // The drag writes into the annotation itself, so whoever shares that object sees the new
    // position. The view then follows from the coordinate, as it does for every other move.
    m_annotation->coordinate = m_map->convertPointToCoordinate(touch.locationIn(*m_map));
    m_map->placeView(*this);
}

void AnnotationView::describe(ui::ViewDescription& d) const
{
    if (m_annotation)
        d.text("title", m_annotation->title);
    if (m_image)
        d.text("image", m_image->describe());
    if (m_selected)
        d.flag("selected");
    ui::View::describe(d);
}

std::shared_ptr<Polyline> Polyline::create(std::vector<loc::Coordinate> coordinates)
{
    auto line = std::make_shared<Polyline>();
    line->m_coordinates = std::move(coordinates);
    return line;
}

MapRect Polyline::boundingMapRect() const
{
    MapRect rect;
    // With no points the default rectangle is returned. Otherwise the box starts at the first
    // point, so that its initial values can't stretch it.
    if (m_coordinates.empty())
        return rect;
    rect.min = rect.max = m_coordinates.front();
    for (auto& c : m_coordinates) {
        rect.min.latitude = std::min(rect.min.latitude, c.latitude);
        rect.min.longitude = std::min(rect.min.longitude, c.longitude);
        rect.max.latitude = std::max(rect.max.latitude, c.latitude);
        rect.max.longitude = std::max(rect.max.longitude, c.longitude);
    }
    return rect;
}

// --- The map

class MapView::Listener : public loc::LocationManagerDelegate {
public:
    explicit Listener(MapView* map)
        : m_map(map)
    {
    }
    void locationManagerDidUpdateLocations(loc::LocationManager&, const std::vector<loc::Location>& fixes) override
    {
        // Only the last fix of a batch is passed on; an empty batch does nothing.
        if (m_map && !fixes.empty())
            m_map->heard(fixes.back());
    }
    // Set to null when the map stops listening or is destroyed, so a listener still held elsewhere
    // drops what it hears.
    MapView* m_map;
};

void MapView::setTerrainEnabled(bool enabled)
{
    gTerrain = enabled;
}

bool MapView::terrainEnabled()
{
    return gTerrain;
}

void MapView::setMetalEnabled(bool enabled)
{
    gMetal = enabled;
}

bool MapView::metalEnabled()
{
    return gMetal;
}

std::shared_ptr<MapView> MapView::create(ui::Rect frame)
{
    return std::make_shared<MapView>(frame);
}

MapView::MapView(ui::Rect frame)
    : ui::View(frame)
    , m_terrain(gTerrain)
{
    mapOpened();
    // Markers are placed even when their coordinate lies outside the view; clipping keeps those
    // from showing.
    setClipsToBounds(true);
    // A tile that arrives may let the next ones start; the map shows it at its next drawing.
    m_tiles->onChange = [this] {
        updateTiles();
        setNeedsDisplay();
    };
    addGestureRecognizer(ui::PanGestureRecognizer::create([this](ui::GestureRecognizer& g) { panned(static_cast<ui::PanGestureRecognizer&>(g)); }));
    addGestureRecognizer(ui::PinchGestureRecognizer::create([this](ui::GestureRecognizer& g) { pinched(static_cast<ui::PinchGestureRecognizer&>(g)); }));
}

// Cuts the ties of everything that could still call or point at the map: the pending wake, the
// tiles' callback, the listener and the marker views, which others may hold longer than the map
// lives. mapClosed comes first, while the tile counts can still be read.
MapView::~MapView()
{
    mapClosed(m_tiles->shownViews(), m_tiles->drawnInView());
    if (m_wake)
        core::RunLoop::main().cancel(m_wake);
    m_tiles->onChange = nullptr;
    if (m_listener)
        m_listener->m_map = nullptr;
    for (auto& [annotation, view] : m_views)
        view->m_map = nullptr;
}

void MapView::setMapType(MapType type)
{
    if (type == m_mapType)
        return;
    m_mapType = type;
    // The layout leads to updateTiles, which looks up the tile pattern for the new type.
    setNeedsLayout();
}

namespace {
    // One set of sources serves all maps. It is built at its first use, so it doesn't depend on
    // the order in which static objects are made.
    core::Configured<MapView::TileSources>& tileSources()
    {
        static core::Configured<MapView::TileSources> sources;
        return sources;
    }
}

void MapView::setTileSources(TileSources sources)
{
    tileSources().set(std::move(sources));
}

// updateTiles asks for this each time it runs, so changed sources are picked up at a map's next
// update. Every type but Satellite uses the standard source.
std::string MapView::tilePattern(MapType type)
{
    const auto sources = tileSources().get();
    return core::read(type == MapType::Satellite ? sources.satellite : sources.standard);
}

std::string MapView::tileAttribution() { return core::read(tileSources().get().attribution); }

// Tells whether tiles may be asked for now; where only time is lacking, it also sets a wake that
// tries again. This avoids loading tiles for a centre that is soon replaced. A centre placed by
// the camera loads at once, and one taken from a fix waits a settling time. With no placement yet,
// the map waits for a position up to a limit, or, if none is coming, until the delegate has been
// told that the map is loaded.
bool MapView::tilesMayLoad()
{
    // A map with no area (one kept for its positions only) shows no tile.
    if (!window() || !(bounds().width() > 0) || !(bounds().height() > 0))
        return false;
    if (m_placement == Placement::Camera)
        return true;
    if (m_placement == Placement::None && !positionComing())
        return m_loadTold; // nothing to wait for but the delegate: the default region then
    const double now = core::Clock::shared().now();
    // The deadline counts from a stored moment and not from now, so frequent calls don't push it
    // back.
    const double from = m_placement == Placement::Fix ? m_fixTime + kFixSettleSeconds : m_windowTime + kDefaultRegionSeconds;
    if (now >= from)
        return true;
    // Only an earlier deadline replaces a pending wake. With a wake at 10, a deadline of 8 sets it
    // anew, while one of 12 leaves it: the wake at 10 comes back here and then waits the remaining
    // 2 seconds.
    if (!m_wake || from < m_wakeAt) {
        if (m_wake)
            core::RunLoop::main().cancel(m_wake);
        m_wakeAt = from;
        // A weak pointer, so that a waiting timer doesn't keep a discarded map alive.
        std::weak_ptr<ui::View> weak = weak_from_this();
        m_wake = core::RunLoop::main().postAfter(from - now, [weak] {
            auto self = std::static_pointer_cast<MapView>(weak.lock());
            if (!self)
                return;
            // Cleared before updateTiles, which may need to set the next wake; a leftover id would
            // look like one still pending.
            self->m_wake = 0;
            self->updateTiles();
            self->setNeedsDisplay();
        });
    }
    return false;
}

bool MapView::positionComing() const
{
    // A permission not yet decided counts as coming, since the user may still grant it.
    const auto status = loc::LocationManager::authorizationStatus();
    return m_showsUserLocation && status != loc::AuthorizationStatus::Denied && status != loc::AuthorizationStatus::Restricted
        && loc::PositionSource::shared().mode() != loc::PositionSource::Mode::Off;
}

void MapView::updateTiles()
{
    // The pattern goes in first, so that the update that follows works with the source of the
    // present map type.
    m_tiles->setPattern(tilePattern(m_mapType));
    m_tiles->update(m_center, m_zoom, viewSize(), tilesMayLoad());
}

void MapView::didMoveToWindow()
{
    // A negative time means the map has not been in a window yet. Leaving and coming back doesn't
    // restart the wait for a default region.
    if (window() && m_windowTime < 0)
        m_windowTime = core::Clock::shared().now();
    if (window())
        updateTiles();
    if (m_loaded || !window())
        return;
    // Set before the post, so that moving between windows tells the delegate only once.
    m_loaded = true;
    std::weak_ptr<ui::View> weak = weak_from_this();
    // Posted instead of called directly, so that the code adding the map can finish first, for
    // example by setting the delegate or a region.
    core::RunLoop::main().post([weak] {
        auto self = std::static_pointer_cast<MapView>(weak.lock());
        if (!self)
            return;
        if (auto delegate = self->delegate())
            delegate->mapViewDidFinishLoadingMap(*self);
        // Set only after the delegate was told, so a region it chooses in that call is in place
        // before tiles for the default region are let through.
        self->m_loadTold = true;
        self->updateTiles();
        self->setNeedsDisplay();
    });
}

void MapView::setShowsUserLocation(bool shows)
{
    if (shows == m_showsUserLocation)
        return;
    m_showsUserLocation = shows;
    if (!shows) {
        if (m_manager)
            m_manager->stopUpdatingLocation();
        m_manager.reset();
        // The listener is cut off before it is released, as the manager or others could still hold
        // it.
        if (m_listener)
            m_listener->m_map = nullptr;
        m_listener.reset();
        m_userLocation->updating = false;
        if (auto it = m_views.find(m_userLocation.get()); it != m_views.end()) {
            it->second->removeFromSuperview();
            m_views.erase(it);
        }
        return;
    }
    m_listener = std::make_shared<Listener>(this);
    m_manager = loc::LocationManager::create();
    m_manager->desiredAccuracy = desiredAccuracy;
    // The delegate is set before updates start, so that the first fix has someone to hear it.
    m_manager->setDelegate(m_listener);
    // While permission is undecided the delegate, if there is one, is left to ask for it; without
    // one the map asks itself. Updates are started without waiting for the answer.
    if (loc::LocationManager::authorizationStatus() == loc::AuthorizationStatus::NotDetermined) {
        if (auto d = delegate())
            d->mapViewRequireLocationAuth(*this, *m_manager);
        else
            m_manager->requestWhenInUseAuthorization();
    }
    m_manager->startUpdatingLocation();
    m_userLocation->updating = true;
}

// Takes in one fix: drops it if it is too near the last, stores it, moves the centre if the map
// follows the user or has no place yet, then updates the marker and tells the delegate.
void MapView::heard(const loc::Location& fix)
{
    // The distance is measured from the last fix accepted, not the last one heard, so slow
    // movement adds up. With a filter of 10 metres and steps of 4 in a straight line, those at 4
    // and 8 are dropped and the one at 12 passes.
    if (distanceFilter > 0 && m_userLocation->hasLocation && fix.distanceFromLocation(m_userLocation->location) < distanceFilter)
        return;
    m_userLocation->location = fix;
    m_userLocation->coordinate = fix.coordinate;
    m_userLocation->updating = true;
    // Has to be read before the flag is set on the next line, as it decides whether a marker is
    // made or just moved.
    bool first = !m_userLocation->hasLocation;
    m_userLocation->hasLocation = true;
    // Without tracking, a fix moves the centre only while the map has no placement. It becomes Fix
    // here, so later fixes leave the view where it is.
    if (userTrackingMode != UserTrackingMode::None || m_placement == Placement::None) {
        m_center = fix.coordinate;
        // Following the user, the position is where the map looks; else the map chose it.
        if (userTrackingMode != UserTrackingMode::None)
            placed();
        else if (m_placement == Placement::None) {
            m_placement = Placement::Fix;
            m_fixTime = core::Clock::shared().now();
        }
        setNeedsLayout();
    }
    // The delegate may drop this map view while it hears the fix.
    auto keep = shared_from_this();
    if (first)
        showAnnotation(m_userLocation);
    else if (auto it = m_views.find(m_userLocation.get()); it != m_views.end())
        placeView(*it->second);
    if (auto d = delegate())
        d->mapViewDidUpdateUserLocation(*this, *m_userLocation, true);
}

// --- Camera

ui::Size MapView::viewSize() const
{
    ui::Size size = bounds().size;
    // Before layout the map may have no area. The screen's size stands in, so that a region set
    // early still gives a usable zoom instead of the logarithm of zero.
    if (size.width <= 0 || size.height <= 0)
        size = ui::Screen::bounds().size;
    return size;
}

double MapView::degreesPerPoint() const
{
    // The whole world is 256 points wide at zoom 0 and doubles with each level: at zoom 1 a point
    // covers 360 / 512, about 0.7 degrees of longitude.
    return 360.0 / std::pow(2.0, m_zoom) / 256.0;
}

// Runs a camera change between the delegate's two calls. The delegate is fetched once, so the one
// told of the start also hears the end, even if it is exchanged meanwhile. At the second call the
// camera has its new values, but the markers move only at the next layout.
void MapView::regionChanging(bool animated, const std::function<void()>& change)
{
    auto d = delegate();
    if (d)
        d->mapViewRegionWillChange(*this, animated);
    change();
    setNeedsLayout();
    if (d)
        d->mapViewRegionDidChange(*this, animated);
}

void MapView::setCenterCoordinate(loc::Coordinate center, bool animated)
{
    // An invalid centre is ignored without telling the delegate of any change.
    if (!center.isValid())
        return;
    regionChanging(animated, [&] {
        // Asked to stay where it is before it knows where it looks: it still does not know.
        if (!(center == m_center))
            placed();
        m_center = center;
    });
}

void MapView::setZoomLevel(double zoom, bool animated)
{
    // Zooming doesn't count as placing the map: it says nothing about where to look, so tiles may
    // go on waiting for a position.
    regionChanging(animated, [&] { m_zoom = std::clamp(zoom, MinZoomLevel, MaxZoomLevel); });
}

void MapView::setCameraDegree(double degrees, bool, double)
{
    m_pitch = std::clamp(degrees, 0.0, MaxCameraDegree);
}

CoordinateRegion MapView::region() const
{
    ui::Size size = viewSize();
    CoordinateRegion region;
    region.center = m_center;
    region.span.longitudeDelta = degreesPerPoint() * size.width;
    // The projection stretches north to south as the latitude grows, so a point covers fewer
    // degrees there. At zoom 10 and latitude 60, a view of 320 by 480 spans about 0.44 degrees of
    // longitude and 0.33 of latitude.
    region.span.latitudeDelta = degreesPerPoint() * size.height * std::cos(m_center.latitude * std::numbers::pi / 180.0);
    return region;
}

void MapView::setRegion(const CoordinateRegion& wanted, bool animated)
{
    CoordinateRegion region = regionThatFits(wanted);
    ui::Size size = viewSize();
    regionChanging(animated, [&] {
        // Centre and zoom are taken separately: an invalid centre still lets the span set the
        // zoom, and a span of zero or less leaves the zoom alone. As in setCenterCoordinate, an
        // unchanged centre doesn't count as placing the map.
        if (region.center.isValid()) {
            if (!(region.center == m_center))
                placed();
            m_center = region.center;
        }
        // The inverse of region(): about 0.4395 degrees over 320 points gives zoom 10. Longitude
        // alone is enough, since the region was already fitted to the view's shape.
        if (region.span.longitudeDelta > 0)
            m_zoom = std::clamp(std::log2(360.0 * size.width / (256.0 * region.span.longitudeDelta)), MinZoomLevel, MaxZoomLevel);
    });
}

// Widens one side of the region until it has the view's proportions, and shrinks neither. In a
// view of 300 by 600, one degree by one at the equator becomes two degrees of latitude by one of
// longitude. A view without area has no proportions, so the region comes back as it was.
CoordinateRegion MapView::regionThatFits(const CoordinateRegion& region) const
{
    auto size = bounds().size;
    if (size.width <= 0 || size.height <= 0)
        return region;
    CoordinateRegion fitted = region;
    double wanted = size.width / size.height;
    // The lower limits here and on the next line keep the divisions finite at a pole and for a
    // region without height.
    double cosine = std::max(1e-9, std::cos(region.center.latitude * std::numbers::pi / 180.0));
    double have = region.span.longitudeDelta * cosine / std::max(1e-12, region.span.latitudeDelta);
    if (have < wanted)
        fitted.span.longitudeDelta = region.span.latitudeDelta * wanted / cosine;
    else
        fitted.span.latitudeDelta = region.span.longitudeDelta * cosine / wanted;
    return fitted;
}

void MapView::setVisibleMapRect(const MapRect& rect, ui::EdgeInsets padding, bool animated)
{
    ui::Size size = viewSize();
    // At least one point is left over, as padding larger than the view would otherwise give the
    // logarithm of a negative number.
    double width = std::max(1.0, size.width - padding.left - padding.right);
    double height = std::max(1.0, size.height - padding.top - padding.bottom);
    // The rectangle's width and height in points at zoom level 0.
    double xSpan = worldX(rect.max.longitude, 0) - worldX(rect.min.longitude, 0);
    // World y grows southwards, so the smallest latitude has the largest y and comes first.
    double ySpan = worldY(rect.min.latitude, 0) - worldY(rect.max.latitude, 0);
    // A side without extent sets no limit, so a single point ends at the highest zoom. Otherwise
    // the smaller of the two zooms wins, because the rectangle has to fit both ways.
    double zoom = MaxZoomLevel;
    if (xSpan > 0)
        zoom = std::min(zoom, std::log2(width / xSpan));
    if (ySpan > 0)
        zoom = std::min(zoom, std::log2(height / ySpan));
    zoom = std::clamp(zoom, MinZoomLevel, MaxZoomLevel);
    // The rectangle's middle lands in the middle of the view less the padding.
    double midX = (worldX(rect.min.longitude, zoom) + worldX(rect.max.longitude, zoom)) / 2;
    double midY = (worldY(rect.min.latitude, zoom) + worldY(rect.max.latitude, zoom)) / 2;
    // With 100 of padding on the left of a view 320 wide, 220 points are free and their middle is
    // at 210. The camera's centre therefore moves 50 points to the left, which shows the rectangle
    // 50 further right.
    midX -= padding.left + width / 2 - size.width / 2;
    midY -= padding.top + height / 2 - size.height / 2;
    loc::Coordinate centre { latitudeAtWorldY(midY, zoom), longitudeAtWorldX(midX, zoom) };
    regionChanging(animated, [&] {
        if (centre.isValid()) {
            m_center = centre;
            // This counts as placing the map even when the centre stays the same, unlike in
            // setCenterCoordinate.
            placed();
        }
        m_zoom = zoom;
    });
}

void MapView::cameraMoved()
{
    // The layout moves the marker views and tiles; the display request redraws the lines, which
    // are painted and not views.
    setNeedsLayout();
    setNeedsDisplay();
}

// Changes the zoom while the ground under the given point stays put. For a point 100 to the right
// of the middle, one level closer moves the centre 50 old points towards it, so the anchor is
// again 100 away at the new scale.
void MapView::zoomAbout(ui::Point point, double zoom)
{
    zoom = std::clamp(zoom, MinZoomLevel, MaxZoomLevel);
    // Has to be read while m_zoom still has its old value, which the conversion uses.
    const loc::Coordinate anchor = convertPointToCoordinate(point);
    const ui::Size size = viewSize();
    const double x = worldX(anchor.longitude, zoom) - (point.x - size.width / 2);
    const double y = worldY(anchor.latitude, zoom) - (point.y - size.height / 2);
    loc::Coordinate centre { latitudeAtWorldY(y, zoom), longitudeAtWorldX(x, zoom) };
    m_zoom = zoom;
    if (centre.isValid())
        m_center = centre;
    cameraMoved();
}

void MapView::panned(ui::PanGestureRecognizer& pan)
{
    using State = ui::GestureRecognizer::State;
    // The delegate may let go of the map in one of its calls; this keeps it alive until the
    // gesture is handled.
    auto keep = shared_from_this();
    auto d = delegate();
    switch (pan.state()) {
    case State::Began:
        m_panned = {};
        // The finger takes the camera: the map no longer follows the user.
        userTrackingMode = UserTrackingMode::None;
        if (d)
            d->mapViewRegionWillChange(*this, false);
        break;
    case State::Changed: {
        const ui::Point t = pan.translationInView(this);
        // The recognizer reports the way gone since the start, so the part already applied is
        // taken off. Readings of 10 and then 25 move the map by 10 and then 15.
        const double dx = t.x - m_panned.x, dy = t.y - m_panned.y;
        m_panned = t;
        // The ground under the finger moves with it: the centre moves the other way.
        const double x = worldX(m_center.longitude, m_zoom) - dx;
        // y is held within the world's height at this zoom, so the centre can't be dragged past
        // its top or bottom edge.
        const double y = std::clamp(worldY(m_center.latitude, m_zoom) - dy, 0.0, kTileSize * std::pow(2.0, m_zoom));
        loc::Coordinate centre { latitudeAtWorldY(y, m_zoom), longitudeAtWorldX(x, m_zoom) };
        if (centre.isValid()) {
            m_center = centre;
            placed();
        }
        cameraMoved();
        break;
    }
    case State::Ended:
    case State::Cancelled:
        if (d)
            d->mapViewRegionDidChange(*this, false);
        break;
    default:
        break;
    }
}

void MapView::pinched(ui::PinchGestureRecognizer& pinch)
{
    using State = ui::GestureRecognizer::State;
    auto keep = shared_from_this();
    auto d = delegate();
    switch (pinch.state()) {
    case State::Began:
        // The pinch's scale is relative to its start, so the zoom at the start is kept as the
        // base. The point is also kept and stays the anchor for the whole gesture.
        m_pinchZoom = m_zoom;
        m_pinchPoint = pinch.locationInView(this);
        if (d)
            d->mapViewRegionWillChange(*this, false);
        break;
    case State::Changed:
        // Each doubling of the scale is one level: 2 adds one, 0.5 takes one away. Scales of zero,
        // below zero or not finite have no usable logarithm and are passed over.
        if (pinch.scale > 0 && std::isfinite(pinch.scale))
            zoomAbout(m_pinchPoint, m_pinchZoom + std::log2(pinch.scale));
        break;
    case State::Ended:
    case State::Cancelled:
        // Applied again at the end, in case the final scale arrives together with the end of the
        // gesture. Repeating the same scale gives the same zoom.
        if (pinch.scale > 0 && std::isfinite(pinch.scale))
            zoomAbout(m_pinchPoint, m_pinchZoom + std::log2(pinch.scale));
        if (d)
            d->mapViewRegionDidChange(*this, false);
        break;
    default:
        break;
    }
}

void MapView::touchesEnded(const ui::Touch& touch)
{
    ui::View::touchesEnded(touch);
    // Two taps close together in time and place: one level closer about the second.
    constexpr double kDoubleTapSeconds = 0.3, kDoubleTapSlop = 30;
    const double now = core::Clock::shared().now();
    const ui::Point at = touch.locationIn(*this);
    if (m_lastTapTime >= 0 && now - m_lastTapTime <= kDoubleTapSeconds && std::hypot(at.x - m_lastTap.x, at.y - m_lastTap.y) <= kDoubleTapSlop) {
        // The pair is used up, so a third quick tap starts a new pair instead of zooming again.
        m_lastTapTime = -1;
        auto keep = shared_from_this();
        auto d = delegate();
        if (d)
            d->mapViewRegionWillChange(*this, true);
        // Goes to the next whole level: 12.4 and 12 both become 13. The small addition makes a 12
        // that rounding left slightly too low count as 12. zoomAbout holds the result to the
        // highest level.
        zoomAbout(at, std::floor(m_zoom + 1e-9) + 1);
        if (d)
            d->mapViewRegionDidChange(*this, true);
        return;
    }
    // A tap that completes no pair is the first of a possible next one.
    m_lastTapTime = now;
    m_lastTap = at;
}

// Adds the point's distance from the view's middle to the centre's world position and converts
// back. convertCoordinateToPoint does the reverse, so both have to use the same zoom and view
// size.
loc::Coordinate MapView::convertPointToCoordinate(ui::Point point) const
{
    ui::Size size = viewSize();
    double x = worldX(m_center.longitude, m_zoom) + point.x - size.width / 2;
    double y = worldY(m_center.latitude, m_zoom) + point.y - size.height / 2;
    return { latitudeAtWorldY(y, m_zoom), longitudeAtWorldX(x, m_zoom) };
}

ui::Point MapView::convertCoordinateToPoint(loc::Coordinate coordinate) const
{
    ui::Size size = viewSize();
    return { size.width / 2 + worldX(coordinate.longitude, m_zoom) - worldX(m_center.longitude, m_zoom),
        size.height / 2 + worldY(coordinate.latitude, m_zoom) - worldY(m_center.latitude, m_zoom) };
}

// --- Annotations

void MapView::addAnnotation(std::shared_ptr<Annotation> annotation)
{
    // Null and an annotation already on the map are ignored; sameness goes by the object, not by
    // its coordinate.
    if (!annotation || std::find(m_annotations.begin(), m_annotations.end(), annotation) != m_annotations.end())
        return;
    m_annotations.push_back(annotation);
    showAnnotation(annotation);
}

void MapView::addAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations)
{
    for (const auto& a : annotations)
        addAnnotation(a);
}

// Only moves the camera so that the given annotations fit; it doesn't add them to the map. None of
// the pointers may be null.
void MapView::showAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations, bool animated)
{
    if (annotations.empty())
        return;
    MapRect box { annotations.front()->coordinate, annotations.front()->coordinate };
    for (const auto& a : annotations) {
        box.min.latitude = std::min(box.min.latitude, a->coordinate.latitude);
        box.min.longitude = std::min(box.min.longitude, a->coordinate.longitude);
        box.max.latitude = std::max(box.max.latitude, a->coordinate.latitude);
        box.max.longitude = std::max(box.max.longitude, a->coordinate.longitude);
    }
    // A single spot has no extent and would send setVisibleMapRect to the highest zoom, so here
    // only the centre moves.
    if (box.min == box.max) {
        setCenterCoordinate(box.min, animated);
        return;
    }
    // A margin keeps the outermost markers' pictures on screen.
    setVisibleMapRect(box, ui::EdgeInsets { 20, 20, 20, 20 }, animated);
}

// Gives an annotation its view: the delegate's if it returns one, else a plain one. The view is
// then tied to the map, recorded and placed.
void MapView::showAnnotation(const std::shared_ptr<Annotation>& annotation)
{
    std::shared_ptr<AnnotationView> view;
    if (auto d = delegate())
        view = d->viewForAnnotation(*this, annotation);
    if (!view)
        view = std::make_shared<AnnotationView>(annotation, annotation == m_userLocation ? "userLocation" : "pin");
    // A view from dequeueReusableAnnotationView may still carry its former annotation, so it is
    // set in every case.
    view->setAnnotation(annotation);
    view->m_map = this;
    if (auto* moving = dynamic_cast<AnimatedAnnotation*>(annotation.get())) {
        std::weak_ptr<ui::View> weak = weak_from_this();
        // The address serves only to find the view and is not followed. The callback belongs to
        // the annotation itself, so holding a shared pointer to it there would keep it alive for
        // good.
        const Annotation* key = annotation.get();
        moving->onFrame = [weak, key] {
            auto self = std::static_pointer_cast<MapView>(weak.lock());
            if (!self)
                return;
            if (auto v = self->m_views.find(key); v != self->m_views.end())
                self->placeView(*v->second);
        };
    }
    m_views[annotation.get()] = view;
    addSubview(view);
    // Placed at once, so that the marker doesn't wait for the next layout to reach its position.
    placeView(*view);
}

void MapView::removeAnnotation(const std::shared_ptr<Annotation>& annotation)
{
    auto it = std::find(m_annotations.begin(), m_annotations.end(), annotation);
    if (it == m_annotations.end())
        return;
    m_annotations.erase(it);
    if (auto v = m_views.find(annotation.get()); v != m_views.end()) {
        v->second->removeFromSuperview();
        // Deselected before it goes into the store, so that it doesn't come back selected for
        // another annotation.
        v->second->setSelected(false);
        m_reusable.emplace(v->second->reuseIdentifier(), v->second);
        m_views.erase(v);
    }
}

std::shared_ptr<AnnotationView> MapView::viewForAnnotation(const Annotation& annotation) const
{
    auto it = m_views.find(&annotation);
    // Null tells that the annotation has no view, which for the user's location means that the dot
    // is drawn instead.
    return it == m_views.end() ? nullptr : it->second;
}

std::shared_ptr<AnnotationView> MapView::dequeueReusableAnnotationView(const std::string& identifier)
{
    auto it = m_reusable.find(identifier);
    if (it == m_reusable.end())
        return nullptr;
    auto view = it->second;
    // Taken out of the store as it is handed over, so that two annotations can't end up with the
    // same view.
    m_reusable.erase(it);
    return view;
}

// Keeps at most one of the map's markers selected. The delegate hears of the new selection but not
// of the markers deselected here.
void MapView::selectAnnotationView(AnnotationView& view)
{
    for (auto& [annotation, v] : m_views)
        if (v.get() != &view)
            v->setSelected(false, false);
    view.setSelected(true, false);
    // The delegate may remove the marker during the call; this keeps the view alive until it
    // returns.
    auto keep = view.shared_from_this();
    if (auto d = delegate())
        d->didSelectAnnotationView(*this, view);
}

void MapView::placeView(AnnotationView& view)
{
    if (!view.annotation())
        return;
    ui::Point p = convertCoordinateToPoint(view.annotation()->coordinate);
    // The offset moves the picture and not the coordinate: with a y of -12 the marker stands 12
    // points above its spot, as a pin does whose tip marks the place.
    view.setCenter(ui::Point { p.x + view.centerOffset.x, p.y + view.centerOffset.y });
}

// Camera changes meet here: each asks for a layout, and this puts the markers in place and then
// asks for the tiles of the new view.
void MapView::layoutSubviews()
{
    ui::View::layoutSubviews();
    for (auto& [annotation, view] : m_views)
        placeView(*view);
    updateTiles();
}

// --- Overlays

void MapView::addOverlay(std::shared_ptr<Overlay> overlay)
{
    if (!overlay)
        return;
    m_overlays.push_back(overlay);
    // The delegate is asked for a renderer only now. An overlay added while there is no delegate
    // gets none, and drawing passes it over, so set the delegate first.
    if (auto d = delegate())
        if (auto renderer = d->rendererForOverlay(*this, overlay))
            m_renderers[overlay.get()] = renderer;
}

std::shared_ptr<OverlayRenderer> MapView::rendererForOverlay(const Overlay& overlay) const
{
    auto it = m_renderers.find(&overlay);
    return it == m_renderers.end() ? nullptr : it->second;
}

// Paints from a kept picture when nothing it shows has changed, and returns false when the caller
// has to draw for itself. A new key is only noted, the second request with that key draws the
// picture into a surface, and later ones just copy it. A map in motion thus never pays for
// pictures that would be used once.
bool MapView::drawKept(cairo_t* cr, const ui::Rect& bounds, const std::function<void(cairo_t*)>& draw) const
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const double scale = m.xx;
    const double left = m.x0 + bounds.x() * scale, top = m.y0 + bounds.y() * scale;
    auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    // The copy goes pixel to pixel, so only an even scale without rotation and a corner on a whole
    // pixel will do. At scale 2 with no shift, an x of 10.5 lands on pixel 21 and passes, while
    // 10.25 lands on 20.5 and doesn't.
    if (m.xy != 0 || m.yx != 0 || m.yy != scale || !(scale > 0) || !whole(left) || !whole(top))
        return false;
    const int width = static_cast<int>(std::lround(bounds.width() * scale)), height = static_cast<int>(std::lround(bounds.height() * scale));
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return false;
    // What the drawing shows, as text.
    char head[256];
    std::snprintf(head, sizeof head, "%.9f,%.9f,%.9f,%.6f,%.3f,%.3f,%.4f,%d,%llu,", m_center.latitude, m_center.longitude, m_zoom, m_pitch,
        bounds.width(), bounds.height(), scale, static_cast<int>(m_mapType), static_cast<unsigned long long>(m_tiles->generation()));
    // The key has to name everything drawMapLayers depends on; a new thing drawn there without a
    // part here would go on showing the old picture. Texts of free length are added as strings and
    // not through the fixed buffer.
    std::string key = head + m_tiles->pattern() + "|" + tileAttribution() + "|" + (backgroundColor() ? backgroundColor()->hexText() : "");
    for (const auto& overlay : m_overlays) {
        auto renderer = std::dynamic_pointer_cast<PolylineRenderer>(rendererForOverlay(*overlay));
        char line[160];
        std::snprintf(line, sizeof line, "|%p,%p,%zu", static_cast<const void*>(overlay.get()), static_cast<const void*>(renderer ? renderer->polyline.get() : nullptr),
            renderer && renderer->polyline ? renderer->polyline->pointCount() : 0);
        key += line;
        if (renderer) {
            std::snprintf(line, sizeof line, ",%.3f,%d,%d,", renderer->lineWidth, static_cast<int>(renderer->lineJoinType), static_cast<int>(renderer->lineCapType));
            key += line + renderer->strokeColor.hexText();
        }
    }
    // The same condition under which drawMapLayers paints the dot; the two have to change
    // together.
    if (m_showsUserLocation && m_userLocation->hasLocation && !viewForAnnotation(*m_userLocation)) {
        char dot[64];
        std::snprintf(dot, sizeof dot, "|user %.9f,%.9f", m_userLocation->location.coordinate.latitude, m_userLocation->location.coordinate.longitude);
        key += dot;
    }
    // A drawing shown once (a camera's first, each of a map that moves, each while tiles come)
    // goes straight onto the screen: it is kept when it is asked for again unchanged.
    if (key != m_kept.key) {
        m_kept = Kept { std::move(key), nullptr };
        return false;
    }
    // Reached from the second request with the same key. The size in pixels is compared as well,
    // since the key holds the measures only to a few decimals.
    if (!m_kept.surface || cairo_image_surface_get_width(m_kept.surface.get()) != width || cairo_image_surface_get_height(m_kept.surface.get()) != height) {
        m_kept.surface = nullptr; // its pixels go back before the new ones are taken
        cairo_surface_t* raw = pooledSurface(CAIRO_FORMAT_ARGB32, width, height);
        // On failure cairo returns a surface in an error state, which still has to be destroyed.
        // The caller then draws directly.
        if (cairo_surface_status(raw) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(raw);
            return false;
        }
        cairo_t* own = cairo_create(raw);
        // Together with the shift on the next line this puts the corner of bounds at pixel 0, 0,
        // so the drawing can use the view's own coordinates.
        cairo_scale(own, scale, scale);
        cairo_translate(own, -bounds.x(), -bounds.y());
        draw(own);
        cairo_destroy(own);
        cairo_surface_flush(raw);
        m_kept.surface = std::shared_ptr<cairo_surface_t>(raw, cairo_surface_destroy);
    }
    cairo_save(cr);
    // left and top are already in pixels, so the context's scale must not apply a second time;
    // cairo_restore brings it back.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, m_kept.surface.get(), left, top);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, left, top, width, height);
    cairo_fill(cr);
    cairo_restore(cr);
    return true;
}

// Writes the map's state as text for the view description. Lines appear by their numbers of
// points: two polylines of 3 and 5 points give [3,5].
void MapView::describe(ui::ViewDescription& d) const
{
    d.attribute("center", number(m_center.latitude) + "," + number(m_center.longitude));
    d.attribute("zoom", number(m_zoom, "%.1f"));
    d.attribute("type", m_mapType == MapType::Satellite ? "satellite" : "standard");
    if (m_pitch != 0)
        d.attribute("pitch", number(m_pitch, "%.0f"));
    if (m_showsUserLocation)
        d.flag("showsUserLocation");
    if (!m_tiles->pattern().empty())
        d.attribute("tiles", m_tiles->pattern() + " " + std::to_string(m_tiles->shownCount()) + "/" + std::to_string(m_tiles->viewCount()));
    std::string lines;
    for (auto& overlay : m_overlays)
        if (auto* line = dynamic_cast<const Polyline*>(overlay.get()))
            lines.append(lines.empty() ? "" : ",").append(std::to_string(line->pointCount()));
    if (!lines.empty())
        d.attribute("lines", "[" + lines + "]");
    ui::View::describe(d);
}

}

namespace maps {

// --- Animated markers

AnimatedAnnotation::~AnimatedAnnotation()
{
    if (m_frames)
        m_frames->invalidate();
}

std::shared_ptr<MoveAnimation> AnimatedAnnotation::addMoveAnimation(std::vector<loc::Coordinate> coordinates, double duration,
    std::string name, std::function<void(bool finished)> completion)
{
    auto move = std::make_shared<MoveAnimation>();
    move->coordinates = std::move(coordinates);
    // A negative duration becomes zero, and such a move jumps to its last point at its first step.
    move->duration = std::max(0.0, duration);
    move->name = std::move(name);
    move->completion = std::move(completion);
    // Moves run one after another in the order they were added, and a timer that is already
    // running serves the new one too.
    m_moves.push_back(move);
    schedule();
    return move;
}

std::vector<std::shared_ptr<MoveAnimation>> AnimatedAnnotation::allMoveAnimations() const { return m_moves; }

void AnimatedAnnotation::cancelAllMoveAnimations()
{
    // The list is emptied before any completion runs, so a move added by a completion goes into a
    // fresh queue and isn't cancelled with the others. The marker stays where it stands.
    auto moves = std::move(m_moves);
    m_moves.clear();
    m_started = false;
    for (auto& move : moves) {
        move->isCancelled = true;
        if (move->completion)
            move->completion(false);
    }
    // If a completion has queued a new move, the timer keeps running for it.
    if (m_moves.empty() && m_frames) {
        m_frames->invalidate();
        m_frames.reset();
    }
}

// Starts the one timer that serves the whole queue, unless it runs already or there is nothing to
// do. The annotation has to be owned by a shared pointer, as the timer holds it weakly.
void AnimatedAnnotation::schedule()
{
    if (m_frames || m_moves.empty())
        return;
    std::weak_ptr<AnimatedAnnotation> weak = std::static_pointer_cast<AnimatedAnnotation>(shared_from_this());
    m_frames = core::Timer::scheduled(FrameInterval, true, [weak](core::Timer& timer) {
        auto self = weak.lock();
        if (!self) {
            timer.invalidate();
            return;
        }
        self->step(FrameInterval);
        if (self->onFrame)
            self->onFrame();
        // Checked after the step, because a completion called there may have added another move.
        if (self->m_moves.empty() && self->m_frames) {
            self->m_frames->invalidate();
            self->m_frames.reset();
        }
    });
}

void AnimatedAnnotation::finishFront(bool finished)
{
    auto move = m_moves.front();
    // Taken off the queue before its completion runs, so that the completion sees only the
    // remaining moves and can add more. Clearing m_started makes the next move measure its own
    // path.
    m_moves.erase(m_moves.begin());
    m_started = false;
    if (move->completion)
        move->completion(finished);
}

// Moves the marker along the front move by one slice of time. Speed is even over the whole path,
// because the position is found by distance covered and not by the number of points.
void AnimatedAnnotation::step(double timeDelta)
{
    if (m_moves.empty())
        return;
    auto move = m_moves.front();
    if (!m_started) {
        // The move runs from where the marker stands through its points.
        m_started = true;
        m_from = coordinate;
        // m_along[i] is the distance from the start to the i-th point, with the start itself at 0,
        // so coordinates[i - 1] belongs to m_along[i].
        m_along.assign(1, 0.0);
        loc::Coordinate last = m_from;
        for (const auto& c : move->coordinates) {
            m_along.push_back(m_along.back() + loc::surfaceDistance(last, c));
            last = c;
        }
    }
    move->elapsed += timeDelta;
    // The end is set to the last point exactly, without interpolating. A move without points ends
    // at its first step and leaves the marker where it is; time beyond the duration isn't carried
    // to the next move.
    if (move->coordinates.empty() || move->elapsed >= move->duration) {
        if (!move->coordinates.empty())
            coordinate = move->coordinates.back();
        finishFront(true);
        return;
    }
    double total = m_along.back();
    // Example: points 100 and 300 metres along the path, 5 of 10 seconds gone. at is 150, the
    // search gives i = 2, the leg from the first point to the second is 200 long, and t is 0.25.
    double at = total * move->elapsed / move->duration;
    size_t i = std::upper_bound(m_along.begin(), m_along.end(), at) - m_along.begin();
    // The search can run past the last entry, for instance when the whole path has no length, so
    // the index is held to a real leg.
    i = std::clamp<size_t>(i, 1, move->coordinates.size());
    loc::Coordinate a = i == 1 ? m_from : move->coordinates[i - 2];
    const loc::Coordinate& b = move->coordinates[i - 1];
    double leg = m_along[i] - m_along[i - 1];
    // A leg without length would divide by zero; its end point is used instead.
    double t = leg > 0 ? (at - m_along[i - 1]) / leg : 1.0;
    coordinate = loc::Coordinate { a.latitude + (b.latitude - a.latitude) * t, a.longitude + (b.longitude - a.longitude) * t };
}

}
