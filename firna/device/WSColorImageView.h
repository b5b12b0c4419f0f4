#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"

#include <functional>
#include <memory>
#include <optional>

// The colour wheel: a square picture shown as a disc, with a 14-point ring marker. A touch on the
// disc reports the colour of the picture's pixel under it. The picture is redrawn at the view's
// size, so picture points are view points. Without an own picture the wheel paints its palette:
// hue by the angle (red at 3 o'clock, turning clockwise), saturation by the distance from the
// centre, full brightness.
class WSColorImageView : public ui::ImageView {
public:
    static std::shared_ptr<WSColorImageView> initWithFrame(ui::Rect frame);
    explicit WSColorImageView(ui::Rect frame);

    // Hears the colour under every touch (the picker sets it).
    std::function<void(const ui::Color&)> currentColorBlock;

    void setImage(ui::ImagePtr image);
    std::optional<ui::Color> colorAtPixel(ui::Point point);
    static ui::ImagePtr imageForResizeWithImage(const ui::Image& image, ui::Size size);
    // The palette painted at a side of `side` points.
    static ui::ImagePtr palette(int side);

    void touchesBegan(const ui::Touch& touch) override;
    void touchesMoved(const ui::Touch& touch) override;
    bool tracksDrags() const override { return true; }
    void touchesEnded(const ui::Touch& touch) override;

private:
    void touched(const ui::Touch& touch);
    std::shared_ptr<ui::View> dotV;
    std::optional<ui::Image::Bitmap> m_bitmap;
};
