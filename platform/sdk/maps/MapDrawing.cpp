/*
 * Paints the map's own content through cairo in a fixed order: ground or tiles, polylines, the
 * location dot, and last the attribution, so that it lies on top. The entry point first offers the
 * work to drawKept, which may paint from a picture it has kept or fill a new one by calling back
 * into the same layer function. When that returns false the layers go straight onto the canvas, so
 * both routes share one sequence of steps.
 */
#include "platform/render/Shapes.h"
#include "platform/render/TextDrawing.h"
#include "platform/sdk/maps/MapView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace maps {

namespace {
    const ui::Color kMapGround = ui::Color::rgb255(236, 240, 232);
    const ui::Color kSystemBlue = ui::Color::rgb255(0, 122, 255);

    // The ground or tiles, the lines, the user's dot and the tiles' attribution.
    void drawMapLayers(const MapView& map, cairo_t* cr, render::TextPainter& text, const ui::Rect& bounds)
    {
        using render::roundedRect;
        using render::setSource;
        // An empty pattern means there are no tiles: the ground is then filled only if the view
        // has no background colour, and no attribution is written.
        const bool tiled = !map.tileLayer().pattern().empty();
        if (tiled)
            map.tileLayer().draw(cr, bounds, map.centerCoordinate(), map.zoomLevel(), map.backgroundColor().value_or(kMapGround));
        else if (!map.backgroundColor()) {
            setSource(cr, kMapGround);
            cairo_rectangle(cr, bounds.x(), bounds.y(), bounds.width(), bounds.height());
            cairo_fill(cr);
        }
        for (const auto& overlay : map.overlays()) {
            auto renderer = std::dynamic_pointer_cast<PolylineRenderer>(map.rendererForOverlay(*overlay));
            // The cast also gives null for an overlay without a renderer. A line needs two points
            // before there is anything to stroke.
            if (!renderer || !renderer->polyline || renderer->polyline->pointCount() < 2)
                continue;
            bool first = true;
            for (const auto& c : renderer->polyline->coordinates()) {
                ui::Point p = map.convertCoordinateToPoint(c);
                if (first)
                    cairo_move_to(cr, p.x, p.y);
                else
                    cairo_line_to(cr, p.x, p.y);
                first = false;
            }
            using Join = LineJoinType;
            using Cap = LineCapType;
            cairo_set_line_join(cr, renderer->lineJoinType == Join::Round ? CAIRO_LINE_JOIN_ROUND : renderer->lineJoinType == Join::Miter ? CAIRO_LINE_JOIN_MITER
                                                                                                                                          : CAIRO_LINE_JOIN_BEVEL);
            cairo_set_line_cap(cr, renderer->lineCapType == Cap::Round ? CAIRO_LINE_CAP_ROUND : renderer->lineCapType == Cap::Square ? CAIRO_LINE_CAP_SQUARE
                                                                                                                                     : CAIRO_LINE_CAP_BUTT);
            cairo_set_line_width(cr, renderer->lineWidth);
            setSource(cr, renderer->strokeColor);
            // Stroking clears cairo's path, so the next overlay starts from an empty one.
            cairo_stroke(cr);
        }
        const auto& user = map.userLocation();
        // When the user's location has a marker view of its own, that view shows the position and
        // no dot is drawn.
        if (map.showsUserLocation() && user && user->hasLocation && !map.viewForAnnotation(*user)) {
            ui::Point p = map.convertCoordinateToPoint(user->location.coordinate);
            // A white disc of radius 8 under a blue one of radius 6 leaves a white ring 2 wide.
            cairo_arc(cr, p.x, p.y, 8, 0, 2 * M_PI);
            setSource(cr, ui::Color::whiteColor());
            cairo_fill(cr);
            cairo_arc(cr, p.x, p.y, 6, 0, 2 * M_PI);
            setSource(cr, kSystemBlue);
            cairo_fill(cr);
        }
        if (std::string attribution = tiled ? MapView::tileAttribution() : std::string(); !attribution.empty()) {
            const ui::Font font = ui::Font::system(9);
            // The text gets 4 on either side and the box keeps 4 from the right edge. In bounds
            // 320 wide at x 0, a text of 100 gives a box of 108, from 208 to 316.
            const double width = std::min(bounds.width() - 8, text.width(attribution, font) + 8);
            const ui::Rect box(bounds.maxX() - width - 4, bounds.maxY() - 16, width, 13);
            roundedRect(cr, box, 3);
            setSource(cr, ui::Color::white(1, 0.7));
            cairo_fill(cr);
            text.drawLines({ attribution }, font, ui::Color::white(0.2), box, ui::TextAlignment::Center, render::TextPainter::Vertical::Center);
        }
    }
}

void MapView::drawContent(render::Canvas& canvas, const ui::Rect& bounds) const
{
    // The context passed in may be that of a separate surface, so the text painter is built for it
    // instead of using the canvas's.
    const bool kept = drawKept(canvas.context(), bounds, [this, &bounds](cairo_t* cr) {
        render::TextPainter text(cr);
        drawMapLayers(*this, cr, text, bounds);
    });
    if (!kept)
        drawMapLayers(*this, canvas.context(), canvas.text(), bounds);
}

}
