#pragma once

#include "platform/render/DrawnView.h"
#include "platform/sdk/media/MovieCodecs.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace player {

// The view a movie shows in: black, with the frame now showing drawn in it by its content mode
// (aspect-fit unless set otherwise).
class MovieView : public ui::View, public render::DrawnView {
public:
    static std::shared_ptr<MovieView> create();
    MovieView();

    void setMovieFrame(std::shared_ptr<const media::DecodedFrame> frame);
    const std::shared_ptr<const media::DecodedFrame>& movieFrame() const { return m_frame; }

    // Told, when the view is drawn, the size in pixels the frame takes on screen whenever it
    // changes: the decoder then delivers frames at that size (FrameQueue::setOutputSize).
    std::function<void(int width, int height)> onPixelSize;
    // The size last told (0 × 0 before the first frame was drawn).
    ui::Size pixelSize() const { return m_pixelSize; }

    void describe(ui::ViewDescription& description) const override;
    // The frame's pixels, wrapped as they are (no copy), drawn by the content mode.
    void drawContent(render::Canvas& canvas, const ui::Rect& bounds) const override;

private:
    std::shared_ptr<const media::DecodedFrame> m_frame;
    mutable ui::Size m_pixelSize;
};

}
