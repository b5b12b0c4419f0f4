/*
 * Holds one decoded movie frame and paints it with cairo straight from the frame's own pixels.
 * Setting a frame only marks the content as changed; the later draw fits it into the view and
 * reports the size it took on screen, so that a decoder can deliver frames already scaled to it.
 */
#include "platform/sdk/player/MovieView.h"

#include "platform/render/Renderer.h"
#include "platform/ui/ViewDescription.h"

#include <cairo.h>

#include <cstdio>

namespace player {

std::shared_ptr<MovieView> MovieView::create() { return std::make_shared<MovieView>(); }

MovieView::MovieView()
{
    setBackgroundColor(ui::Color::black());
    setContentMode(ui::ContentMode::ScaleAspectFit);
}

void MovieView::setMovieFrame(std::shared_ptr<const media::DecodedFrame> frame)
{
    // The same frame handed over again costs no redraw; null takes the picture away.
    if (frame == m_frame)
        return;
    m_frame = std::move(frame);
    // Only the picture changed: a window draws again only where the view lies.
    render::ContentChanges::changed(*this);
}

void MovieView::describe(ui::ViewDescription& d) const
{
    ui::View::describe(d);
    if (m_frame) {
        char text[64];
        const bool scaled = m_frame->movieWidth > 0 && m_frame->movieHeight > 0;
        std::snprintf(text, sizeof text, "%dx%d@%.2f", scaled ? m_frame->movieWidth : m_frame->width,
            scaled ? m_frame->movieHeight : m_frame->height, m_frame->time);
        d.attribute("frame", text);
    }
}

void MovieView::drawContent(render::Canvas& canvas, const ui::Rect& bounds) const
{
    if (!m_frame)
        return;
    const media::DecodedFrame& frame = *m_frame;
    // Cairo reads stride times height bytes unchecked: 360 rows of 2560 bytes need 921600.
    if (frame.width <= 0 || frame.height <= 0 || frame.pixels.size() < static_cast<size_t>(frame.stride) * frame.height)
        return;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(const_cast<uint8_t*>(frame.pixels.data()), CAIRO_FORMAT_RGB24,
        frame.width, frame.height, frame.stride);
    const ui::Size movie = frame.movieWidth > 0 && frame.movieHeight > 0 ? ui::Size(frame.movieWidth, frame.movieHeight)
                                                                         : ui::Size(frame.width, frame.height);
    ui::Size onScreen;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
        onScreen = canvas.drawSurface(surface, movie, bounds, contentMode(), m_frame);
    cairo_surface_destroy(surface);
    if (onScreen.width > 0 && onScreen.height > 0 && onScreen != m_pixelSize) {
        // Stored before the callback, so a draw it sets off does not report the same size again.
        m_pixelSize = onScreen;
        if (onPixelSize)
            onPixelSize(static_cast<int>(onScreen.width), static_cast<int>(onScreen.height));
    }
}

}
