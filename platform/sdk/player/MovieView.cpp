#include "platform/sdk/player/MovieView.h"

#include "platform/ui/ViewDescription.h"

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
    if (frame == m_frame)
        return;
    m_frame = std::move(frame);
    setNeedsDisplay();
}

void MovieView::describe(ui::ViewDescription& d) const
{
    ui::View::describe(d);
    if (m_frame) {
        char text[64];
        std::snprintf(text, sizeof text, "%dx%d@%.2f", m_frame->width, m_frame->height, m_frame->time);
        d.attribute("frame", text);
    }
}

}
