#pragma once

#include "platform/core/Settings.h"

#include "platform/location/Location.h"
#include "platform/location/LocationManager.h"
#include "platform/render/DrawnView.h"
#include "platform/sdk/maps/MapAnnotations.h"
#include "platform/sdk/maps/TileLayer.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace maps {

class MapView;

enum class UserTrackingMode { None,
    Follow,
    FollowWithHeading };
enum class MapType { Standard = 0,
    Satellite = 1 };

struct CoordinateSpan {
    double latitudeDelta = 0; // degrees
    double longitudeDelta = 0; // degrees
};

struct CoordinateRegion {
    loc::Coordinate center;
    CoordinateSpan span;
};

// The region `latitudinalMeters` tall and `longitudinalMeters` wide around `center`.
CoordinateRegion regionMakeWithDistance(loc::Coordinate center, double latitudinalMeters, double longitudinalMeters);

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    virtual void mapViewDidUpdateUserLocation(MapView&, const UserLocation&, bool /*updatingLocation*/) { }
    // The view for an annotation (dequeue first); nothing: the map's default view.
    virtual std::shared_ptr<AnnotationView> viewForAnnotation(MapView&, const std::shared_ptr<Annotation>&) { return nullptr; }
    // The renderer of an overlay; nothing: the overlay is not drawn.
    virtual std::shared_ptr<OverlayRenderer> rendererForOverlay(MapView&, const std::shared_ptr<Overlay>&) { return nullptr; }
    virtual void didSelectAnnotationView(MapView&, AnnotationView&) { }
    // The map needs the location authorisation: the default asks for it while in use.
    virtual void mapViewRequireLocationAuth(MapView&, loc::LocationManager& manager) { manager.requestWhenInUseAuthorization(); }
    virtual void mapViewDidFinishLoadingMap(MapView&) { }
    virtual void mapViewRegionWillChange(MapView&, bool /*animated*/) { }
    virtual void mapViewRegionDidChange(MapView&, bool /*animated*/) { }
    virtual void mapViewDidFailLoadingTerrain(MapView&, const std::string& /*error*/) { }
};

// The map service's map view, headless: it keeps its camera (centre, zoom level, pitch), its map
// type, the annotations with their views and the overlays with their renderers, and follows the
// phone's position when asked to show the user. Points and coordinates are related as on the
// tiles of web maps: spherical Mercator, zoom level z shows 360 / 2^z degrees of longitude
// across 256 points; the pitch lies between 0 and 60 degrees. Under its lines and markers the
// map draws the tiles of its type's tile source (setTileSources: the standard and the satellite
// type's address patterns with {z}, {x} and {y}) once it is in a window; with
// no source it shows a plain ground. The screen dump shows the camera, the tile source with the
// tiles shown of those in view, the annotations with their titles and the lines with their
// point counts.
//
// The map asks for tiles only where it settles. A camera call (or a finger) places it, and its
// tiles are asked for at once. When it shows the user, the first position that comes centres it
// unless a camera call came first; following the user, that is where it looks, otherwise the
// screen may still frame something of its own: the map waits kFixSettleSeconds for that before
// it asks for the tiles around the position. A map that nothing places shows its default region
// at once, as a phone does (in the turn after it came into a window, once its delegate was told
// it loaded: a screen that frames it then never has the default region drawn), unless it shows
// the user with the phone's positions on and the location not refused (allowed, or being asked):
// then the first position is on its way, and the map waits for it at most kDefaultRegionSeconds.
// A finger dragging over the map pans it, a pinch zooms it about the point between the fingers
// and a double tap zooms in one level about the tapped point (a pan stops following the user).
class MapView : public ui::View, public render::DrawnView {
public:
    static constexpr double MinZoomLevel = 3;
    static constexpr double MaxZoomLevel = 20;
    static constexpr double MaxCameraDegree = 60;
    // How long a map centred on the first position waits for the screen's own camera call, and
    // how long a map that nothing placed waits for a position on its way before it shows its
    // default region.
    static constexpr double kFixSettleSeconds = 0.15;
    static constexpr double kDefaultRegionSeconds = 1.0;

    static std::shared_ptr<MapView> create(ui::Rect frame = {});
    explicit MapView(ui::Rect frame = {});
    ~MapView() override;

    // Terrain for the maps made from now on (the phone's map needs it before a map is made).
    static void setTerrainEnabled(bool enabled);
    static bool terrainEnabled();
    bool hasTerrain() const { return m_terrain; }
    // The GPU renderer for the maps made from now on; drawing is the same here either way.
    static void setMetalEnabled(bool enabled);
    static bool metalEnabled();

    void setDelegate(std::weak_ptr<MapViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<MapViewDelegate> delegate() const { return m_delegate.lock(); }

    MapType mapType() const { return m_mapType; }
    void setMapType(MapType type);

    // --- The base layer
    // Where every map's tiles come from, read whenever a map lays out its tiles: the address
    // patterns of the two types and the source's attribution.
    struct TileSources {
        core::TextSource standard;
        core::TextSource satellite;
        core::TextSource attribution;
    };
    static void setTileSources(TileSources sources);
    // The tile source's address pattern of a map type ("" when none is set).
    static std::string tilePattern(MapType type);
    // The tile source's attribution, drawn in a corner over the tiles.
    static std::string tileAttribution();
    const TileLayer& tileLayer() const { return *m_tiles; }

    // --- The user's position
    bool showsUserLocation() const { return m_showsUserLocation; }
    void setShowsUserLocation(bool shows);
    UserTrackingMode userTrackingMode = UserTrackingMode::None;
    void setUserTrackingMode(UserTrackingMode mode, bool /*animated*/) { userTrackingMode = mode; }
    double distanceFilter = 0; // metres
    double desiredAccuracy = 10; // metres; informational here
    // The map's own annotation of the user's position (hasLocation once a fix came).
    const std::shared_ptr<UserLocation>& userLocation() const { return m_userLocation; }
    void updateUserLocationRepresentation(const UserLocationRepresentation& representation) { m_representation = representation; }
    const UserLocationRepresentation& userLocationRepresentation() const { return m_representation; }

    // --- The camera
    loc::Coordinate centerCoordinate() const { return m_center; }
    void setCenterCoordinate(loc::Coordinate center, bool animated);
    double zoomLevel() const { return m_zoom; }
    void setZoomLevel(double zoom, bool animated);
    double cameraDegree() const { return m_pitch; }
    void setCameraDegree(double degrees, bool animated = false, double duration = 0);
    CoordinateRegion region() const;
    void setRegion(const CoordinateRegion& region, bool animated);
    // The region widened so that it has the view's proportions (as it is for an empty frame).
    CoordinateRegion regionThatFits(const CoordinateRegion& region) const;
    // Shows `rect` whole inside the view less `padding`: its centre in the middle, the largest
    // zoom level at which it fits.
    void setVisibleMapRect(const MapRect& rect, ui::EdgeInsets padding, bool animated);
    // A point of this view as a coordinate, and back.
    loc::Coordinate convertPointToCoordinate(ui::Point point) const;
    ui::Point convertCoordinateToPoint(loc::Coordinate coordinate) const;

    // --- Annotations
    void addAnnotation(std::shared_ptr<Annotation> annotation);
    void addAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations);
    // Moves the camera so that every one of the annotations is on screen (a lone one in the
    // middle, at the present zoom).
    void showAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations, bool animated);
    void removeAnnotation(const std::shared_ptr<Annotation>& annotation);
    const std::vector<std::shared_ptr<Annotation>>& annotations() const { return m_annotations; }
    std::shared_ptr<AnnotationView> viewForAnnotation(const Annotation& annotation) const;
    std::shared_ptr<AnnotationView> dequeueReusableAnnotationView(const std::string& identifier);
    void selectAnnotationView(AnnotationView& view);

    // --- Overlays
    void addOverlay(std::shared_ptr<Overlay> overlay);
    const std::vector<std::shared_ptr<Overlay>>& overlays() const { return m_overlays; }
    std::shared_ptr<OverlayRenderer> rendererForOverlay(const Overlay& overlay) const;

    void layoutSubviews() override;
    void touchesEnded(const ui::Touch& touch) override;
    void describe(ui::ViewDescription& description) const override;

    // Draws the map's own content (ground, tiles, lines) by `draw`, into a copy that is kept and
    // shown again while nothing it shows changes: the camera, the tiles, the lines and their
    // looks, the user's dot, the pixel size. False when the drawing cannot be copied (a transform
    // other than a scale and a move by whole pixels) or is new (a copy is made when the same
    // drawing is asked for a second time): the caller then draws it itself.
    bool drawKept(cairo_t* cr, const ui::Rect& bounds, const std::function<void(cairo_t*)>& draw) const;
    // The map as drawn: its tiles (a plain ground without a tile source) with its lines and the
    // user's dot, copied from its last drawing when nothing changed; its markers are subviews.
    void drawContent(render::Canvas& canvas, const ui::Rect& bounds) const override;

protected:
    void didMoveToWindow() override;

private:
    class Listener;
    friend class AnnotationView;
    void heard(const loc::Location& fix);
    void placeView(AnnotationView& view);
    void showAnnotation(const std::shared_ptr<Annotation>& annotation);
    void regionChanging(bool animated, const std::function<void()>& change);
    ui::Size viewSize() const;
    double degreesPerPoint() const;
    void updateTiles();
    // Whether the map may ask for tiles now; else, when it will, a wake-up is set for then.
    bool tilesMayLoad();
    // Whether a position will come soon: the map shows the user, the location is not refused and
    // the phone's positions are on.
    bool positionComing() const;
    void placed() { m_placement = Placement::Camera; }
    // Where the camera moved, once it is placed: annotations, tiles and the drawing follow.
    void cameraMoved();
    void panned(ui::PanGestureRecognizer& pan);
    void pinched(ui::PinchGestureRecognizer& pinch);
    // The zoom level changes to `zoom` with the coordinate under `point` staying there.
    void zoomAbout(ui::Point point, double zoom);

    std::weak_ptr<MapViewDelegate> m_delegate;
    bool m_terrain = false;
    MapType m_mapType = MapType::Standard;
    bool m_showsUserLocation = false;
    std::shared_ptr<UserLocation> m_userLocation = std::make_shared<UserLocation>();
    UserLocationRepresentation m_representation;
    loc::Coordinate m_center { 39.909187, 116.397451 };
    double m_zoom = 13;
    double m_pitch = 0;
    // What said where the map looks: nothing yet, the first position (the map's own choice),
    // or a camera call or a finger.
    enum class Placement { None,
        Fix,
        Camera };
    Placement m_placement = Placement::None;
    double m_fixTime = 0; // when the first position placed it
    double m_windowTime = -1; // when it first came into a window
    uint64_t m_wake = 0; // the run loop's task that looks again
    double m_wakeAt = 0; // and when
    bool m_loaded = false;
    bool m_loadTold = false; // the delegate was told the map loaded (it may have placed it then)
    ui::Point m_panned; // the pan's translation already applied
    double m_pinchZoom = 0; // the zoom level when the pinch began
    ui::Point m_pinchPoint;
    double m_lastTapTime = -1;
    ui::Point m_lastTap;
    std::vector<std::shared_ptr<Annotation>> m_annotations;
    std::map<const Annotation*, std::shared_ptr<AnnotationView>> m_views;
    std::multimap<std::string, std::shared_ptr<AnnotationView>> m_reusable;
    std::vector<std::shared_ptr<Overlay>> m_overlays;
    std::map<const Overlay*, std::shared_ptr<OverlayRenderer>> m_renderers;
    std::shared_ptr<loc::LocationManager> m_manager;
    std::shared_ptr<Listener> m_listener;
    std::shared_ptr<TileLayer> m_tiles = std::make_shared<TileLayer>();
    struct Kept {
        std::string key;
        std::shared_ptr<cairo_surface_t> surface;
    };
    mutable Kept m_kept;
};

}
