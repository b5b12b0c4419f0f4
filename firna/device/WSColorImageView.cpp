/*
 * Paints a colour wheel, keeps its pixels and turns touches into colours read back from them. The
 * constructor paints the palette and hands it to setImage, which scales a picture to the view's
 * width and keeps the bitmap that colorAtPixel later indexes. The three touch handlers share
 * touched, which drops points off the disc, then has the marker moved and the colour reported
 * through currentColorBlock.
 */
#include "firna/device/WSColorImageView.h"

#include <cmath>
#include <numbers>

namespace {

// Hue (0 to 1), saturation, value → RGB.
void hsv(double h, double s, double v, double& r, double& g, double& b)
{
    // Splits the wheel into six sectors: a hue of 0.5 gives 3.0, so sector 3 with f at 0, which at
    // full saturation and value is cyan (0, 1, 1). A hue of exactly 1 wraps to 0, red.
    h = std::fmod(h, 1.0) * 6;
    int i = static_cast<int>(std::floor(h)) % 6;
    double f = h - std::floor(h);
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
    case 0:
        r = v, g = t, b = p;
        break;
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    default:
        r = v, g = p, b = q;
        break;
    }
}

// Clamping first keeps an out-of-range value from wrapping in the 8-bit cast; 0.5 gives 127.5,
// rounded to 128.
uint8_t byte(double v)
{
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

}

std::shared_ptr<WSColorImageView> WSColorImageView::initWithFrame(ui::Rect frame)
{
    return std::make_shared<WSColorImageView>(frame);
}

// The height of the given frame is ignored: the width serves for both sides, so a corner radius of
// half of it makes a circle.
WSColorImageView::WSColorImageView(ui::Rect frame)
    : ui::ImageView(ui::Rect(frame.minX(), frame.minY(), frame.width(), frame.width()))
{
    const double s = frame.width();
    setIdentifier("colorWheel");
    setUserInteractionEnabled(true);
    layer().cornerRadius = s / 2;
    setClipsToBounds(true);
    dotV = ui::View::create(ui::Rect((s - 14) / 2, (s - 14) / 2, 14, 14));
    dotV->setIdentifier("dotV");
    dotV->layer().borderWidth = 2;
    dotV->layer().borderColor = ui::Color::whiteColor();
    dotV->layer().cornerRadius = 7;
    dotV->setUserInteractionEnabled(false);
    addSubview(dotV);
    setImage(palette(static_cast<int>(s)));
}

ui::ImagePtr WSColorImageView::palette(int side)
{
    side = std::max(1, side);
    std::vector<uint8_t> rgba(static_cast<size_t>(side) * static_cast<size_t>(side) * 4);
    const double c = side / 2.0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            double dx = x + 0.5 - c, dy = y + 0.5 - c;
            double distance = std::sqrt(dx * dx + dy * dy) / c;
            double angle = std::atan2(dy, dx);
            // atan2 answers from -π to π, and fmod in hsv would keep a negative sign. Straight up
            // is -π/2, which becomes 3π/2, a hue of 0.75.
            if (angle < 0)
                angle += 2 * std::numbers::pi;
            double r, g, b;
            // Corner pixels lie up to about 1.41 radii out; the cap gives them full saturation.
            hsv(angle / (2 * std::numbers::pi), std::min(1.0, distance), 1, r, g, b);
            size_t i = (static_cast<size_t>(y) * static_cast<size_t>(side) + static_cast<size_t>(x)) * 4;
            rgba[i] = byte(r);
            rgba[i + 1] = byte(g);
            rgba[i + 2] = byte(b);
            rgba[i + 3] = 255;
        }
    return ui::Image::fromPixels(side, side, rgba);
}

ui::ImagePtr WSColorImageView::imageForResizeWithImage(const ui::Image& image, ui::Size size)
{
    auto source = image.bitmap();
    int w = std::max(1, static_cast<int>(size.width)), h = std::max(1, static_cast<int>(size.height));
    if (!source || source->width <= 0 || source->height <= 0)
        return nullptr;
    if (source->width == w && source->height == h)
        return ui::Image::fromPixels(w, h, source->rgba);
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Takes the nearest sample, rounded down: from 300 to 200 pixels, column 199 reads
            // column 298.
            int sx = std::min(source->width - 1, x * source->width / w);
            int sy = std::min(source->height - 1, y * source->height / h);
            size_t from = (static_cast<size_t>(sy) * static_cast<size_t>(source->width) + static_cast<size_t>(sx)) * 4;
            size_t to = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            std::copy_n(source->rgba.begin() + static_cast<long>(from), 4, rgba.begin() + static_cast<long>(to));
        }
    return ui::Image::fromPixels(w, h, rgba);
}

void WSColorImageView::setImage(ui::ImagePtr image)
{
    const double s = frame().width();
    ui::ImagePtr sized = image ? imageForResizeWithImage(*image, ui::Size { s, s }) : nullptr;
    ui::ImageView::setImage(sized ? sized : image);
    // Without a resized bitmap the picture is still passed on for display, but colorAtPixel then
    // answers nothing.
    m_bitmap = sized ? sized->bitmap() : std::nullopt;
}

std::optional<ui::Color> WSColorImageView::colorAtPixel(ui::Point p)
{
    if (!m_bitmap || p.x < 0 || p.y < 0 || p.x >= m_bitmap->width || p.y >= m_bitmap->height)
        return std::nullopt;
    // Reading a colour also moves the marker, centred on the point.
    dotV->setFrame(ui::Rect(p.x - 7, p.y - 7, 14, 14));
    size_t i = (static_cast<size_t>(p.y) * static_cast<size_t>(m_bitmap->width) + static_cast<size_t>(p.x)) * 4;
    const auto& px = m_bitmap->rgba;
    return ui::Color::rgba(px[i] / 255.0, px[i + 1] / 255.0, px[i + 2] / 255.0, px[i + 3] / 255.0);
}

void WSColorImageView::touched(const ui::Touch& touch)
{
    const double s = frame().width();
    ui::Point p = touch.locationIn(*this);
    // Compared as squares: at width 200, (170, 170) gives 9800 against 10000 and passes, while
    // (175, 175) gives 11250 and leaves the marker where it is.
    if ((p.x - s / 2) * (p.x - s / 2) + (p.y - s / 2) * (p.y - s / 2) > (s / 2) * (s / 2))
        return;
    auto colour = colorAtPixel(p);
    if (colour && currentColorBlock)
        currentColorBlock(*colour);
}

void WSColorImageView::touchesBegan(const ui::Touch& touch)
{
    touched(touch);
}

void WSColorImageView::touchesMoved(const ui::Touch& touch)
{
    touched(touch);
}

void WSColorImageView::touchesEnded(const ui::Touch& touch)
{
    touched(touch);
}
